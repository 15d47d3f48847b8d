// One short line of text over the finished frame, on a dark band, in the window's lower left
// corner. Leaves the GL state as it found it.
#pragma once

// Draws `text` (ASCII) in the toolkit's bitmap font, picked by the viewport's size.
void drawNotice(const char* text);
