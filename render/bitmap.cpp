// Reads Windows bitmap files; no GL here.
#include "render/bitmap.h"

BitmapHeader decodeBitmapHeader(const BitmapInfo& info) {
    (void)info;
    return {};
}

const char* describeBitmapError(BitmapError error) {
    (void)error;
    return "";
}

std::optional<std::vector<uint8_t>> loadBitmap(const std::string& path, BitmapInfo& info,
                                               BitmapError* error) {
    (void)path;
    (void)info;
    (void)error;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> bitmapToRgb(const BitmapInfo& info,
                                                const std::vector<uint8_t>& pixels) {
    (void)info;
    (void)pixels;
    return std::nullopt;
}

int64_t rgbRowBytes(int32_t width) {
    return (3 * int64_t(width) + 3) & ~int64_t(3);
}
