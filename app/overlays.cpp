// The overlays' switches and their texts; the layout and the drawing are render/'s.
#include "app/overlays.h"

#include <chrono>
#include <vector>

#include "app/commands.h"
#include "app/pause.h"
#include "render/overlay_draw.h"
#include "render/overlay_layout.h"

OverlayState overlayState;
FrameMeter frameMeter;

namespace {

// Long enough to be read twice over on a first look, short enough not to stay in the way.
constexpr double hintMs = 8000.0;

std::vector<HelpRow> helpRows() {
    std::vector<HelpRow> rows;
    for (const PanelRow& r : keyPanelRows()) {
        rows.push_back({r.keys, r.what});
    }
    return rows;
}

} // namespace

double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void toggleKeysPanel() {
    OverlayState& o = overlayState;
    o.keysPanel = o.keysPanel == 0 ? 1 : 0;
    // Once the panel has been found the hint has done its work.
    o.hintUntilMs = 0.0;
}

void toggleFrameRate() {
    settings.showFrameRate = settings.showFrameRate == 0 ? 1 : 0;
}

void startKeysHint(Settings& values, double nowMs) {
    if (values.keysHintShown == 0) {
        overlayState.hintUntilMs = nowMs + hintMs;
        values.keysHintShown = 1;
    }
}

void drawOverlays(int width, int height, double nowMs) {
    const OverlayState& o = overlayState;
    if (settings.showFrameRate != 0) {
        drawLabel(layoutLabel(frameRateLine(frameMeter), Corner::TopLeft, width, height), width,
                  height);
    }
    if (pauseState.paused != 0) {
        drawLabel(layoutLabel("Time is paused: P goes on", Corner::BottomLeft, width, height),
                  width, height);
    }
    if (o.hintUntilMs > nowMs && o.keysPanel == 0) {
        drawLabel(layoutLabel("H or ?: the keys", Corner::BottomRight, width, height), width,
                  height);
    }
    if (o.keysPanel != 0) {
        static const std::vector<HelpRow> rows = helpRows();
        drawHelpPanel(layoutHelp(keysPanelTitle, rows, "", width, height), width, height);
    }
}
