// The programs' icon, drawn at any size in pixels: a sailboat on the sea under a blue sky, in a
// disc. Plain code; no GL and no window system here.
#pragma once

#include <cstdint>
#include <vector>

// The icon as size x size RGBA pixels, 8 bits a channel, not premultiplied, the top row first.
// Each size is drawn at that size, not scaled from another: up to 64 pixels every edge falls on
// whole pixels (one sample a pixel) and the mast is never thinner than a pixel; above, edges are
// smoothed (16 samples a pixel) and the picture gains what a small icon has no room for: crests
// on the sea, a pennant, the deck's rail and a dark outline. The rim of the disc fades out over
// one pixel at every size. Empty for a size below 1.
std::vector<uint8_t> iconPixels(int size);
