// The icon is drawn at each size it is asked for, not scaled from one picture: the disc's rim
// fades over one pixel and the mast stays visible at every size.
#include "render/icon_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

const int sizes[] = {16, 17, 24, 32, 33, 48, 64, 100, 128, 256};

TEST(IconPicture, TheRimFadesOverOnePixelAtEverySize) {
    for (int size : sizes) {
        std::vector<uint8_t> rgba = iconPixels(size);
        ASSERT_EQ(rgba.size(), size_t(size) * size * 4) << size;
        const float rim = size / 2.0f - 1.0f;
        int partial = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int alpha = rgba[(size_t(y) * size + x) * 4 + 3];
                float r = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
                if (r < rim - 1.0f) {
                    EXPECT_EQ(alpha, 255) << "size " << size << " at " << x << "," << y;
                } else if (r > rim + 1.0f) {
                    EXPECT_EQ(alpha, 0) << "size " << size << " at " << x << "," << y;
                } else if (alpha > 0 && alpha < 255) {
                    ++partial;
                }
            }
        }
        // A ring one pixel wide holds about as many pixels as the circle is long; a picture
        // scaled up from a smaller one has a ramp several pixels wide.
        EXPECT_GT(partial, 2.0f * size);
        EXPECT_LT(partial, 4.0f * size);
    }
}

TEST(IconPicture, TheMastShowsAtEverySize) {
    // Beside the top of the sail, a third of the way down, the mast is the only wood.
    for (int size : sizes) {
        std::vector<uint8_t> rgba = iconPixels(size);
        int y = size * 3 / 10;
        int wood = 0;
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            if (std::abs(p[0] - 150) <= 3 && std::abs(p[1] - 98) <= 3 && std::abs(p[2] - 54) <= 3) {
                ++wood;
            }
        }
        EXPECT_GE(wood, 1) << "no mast at size " << size;
        EXPECT_LE(wood, 1 + size / 32) << "the mast is too thick at size " << size;
    }
}

} // namespace
