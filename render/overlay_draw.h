// Draws text over the finished scene: the keys panel and the corner labels, in window pixels.
#pragma once

#include "render/overlay_layout.h"

// Each draws over whatever the frame holds, without depth test, fog or lighting, in the window
// of the given size, and leaves every piece of GL state as it found it.
void drawHelpPanel(const HelpLayout& layout, int width, int height);
void drawLabel(const LabelLayout& label, int width, int height);
