// The overlays' switches and their texts; the layout and the drawing are render/'s.
#include "app/overlays.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/pause.h"
#include "render/overlay_draw.h"
#include "render/overlay_layout.h"

OverlayState overlayState;
FrameMeter frameMeter;

namespace {

// Long enough to be read twice over on a first look, short enough not to stay in the way. Frames,
// not seconds: on a slow machine the first frames come slowly, and so does the reader's look.
constexpr int32_t hintFrames = 400;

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
    o.hintFrames = 0;
}

void toggleFrameRate() {
    settings.showFrameRate = settings.showFrameRate == 0 ? 1 : 0;
}

void startKeysHint(Settings& values) {
    if (values.keysHintShown == 0) {
        overlayState.hintFrames = hintFrames;
        values.keysHintShown = 1;
    }
}

namespace {

// A label laid out once and kept while its text and the window's size stay the same, so that
// frames allocate nothing while the overlays are on.
struct KeptLabel {
    std::string text;
    int width;
    int height;
    LabelLayout layout;
};

const LabelLayout& keptLabel(KeptLabel& kept, const char* text, Corner corner, int width,
                             int height) {
    if (kept.text != text || kept.width != width || kept.height != height) {
        kept.text = text;
        kept.width = width;
        kept.height = height;
        kept.layout = layoutLabel(kept.text, corner, width, height);
    }
    return kept.layout;
}

} // namespace

void drawOverlays(int width, int height) {
    OverlayState& o = overlayState;
    if (settings.showFrameRate != 0) {
        // The line changes only when the meter renews its figures, twice a second.
        static KeptLabel rate;
        static std::string line;
        static int32_t lineOf = -1;
        if (lineOf != frameMeter.renewals) {
            line = frameRateLine(frameMeter);
            lineOf = frameMeter.renewals;
        }
        drawLabel(keptLabel(rate, line.c_str(), Corner::TopLeft, width, height), width, height);
    }
    if (pauseState.paused != 0) {
        static KeptLabel paused;
        drawLabel(keptLabel(paused, "Time is paused: P goes on", Corner::BottomLeft, width, height),
                  width, height);
    }
    if (o.hintFrames > 0 && o.keysPanel == 0) {
        --o.hintFrames;
        static KeptLabel hint;
        drawLabel(keptLabel(hint, "H or ?: the keys", Corner::BottomRight, width, height), width,
                  height);
    }
    if (o.keysPanel != 0) {
        static const std::vector<HelpRow> rows = helpRows();
        static HelpLayout panel;
        static int panelWidth = 0;
        static int panelHeight = 0;
        if (panelWidth != width || panelHeight != height) {
            panel = layoutHelp(keysPanelTitle, rows, "", width, height);
            panelWidth = width;
            panelHeight = height;
        }
        drawHelpPanel(panel, width, height);
    }
}
