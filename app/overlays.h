// What is drawn over the finished scene: the keys panel, the frame-rate line, the label that
// says time is paused, and the first start's hint; whether each is on, and the frame meter.
#pragma once

#include <cstdint>

#include "app/frame_meter.h"
#include "app/settings.h"

struct OverlayState {
    int32_t keysPanel;  // 1 while the keys panel is shown; H and ?
    int32_t hintFrames; // frames the first start's hint is still shown in; drawOverlays counts
};

// The panel's heading, which also says how it goes away.
constexpr const char* keysPanelTitle = "The keys and the mouse (H or ? hides them)";

extern OverlayState overlayState;
extern FrameMeter frameMeter;

// Milliseconds on the steady clock, for the meter and the hint.
double steadyMs();

void toggleKeysPanel();
// The frame-rate line's switch is the remembered setting, showFrameRate.
void toggleFrameRate();

// At start: on the very first start (the settings do not say the hint was shown) the hint
// "H or ?: the keys" is shown in the first 400 frames, 8 seconds at 50 frames a second and
// longer on a machine too slow for that, and the settings remember it.
void startKeysHint(Settings& values);

// Draws what is on, over the frame, in a window of the given size: the labels, then the panel
// last, over everything. Draws nothing, and touches no GL state, when nothing is on.
void drawOverlays(int width, int height);
