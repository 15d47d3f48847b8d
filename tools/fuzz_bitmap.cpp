// libFuzzer target of the bitmap reader: any bytes through the reader and the converter.
// Plain code, no GL; a finding is a sanitizer report or a broken promise checked below.
#include <cstdint>
#include <cstdlib>

#include "render/bitmap.h"

namespace {

// The converter's black buffer for an image it does not convert is one zero fill of up to
// 16384 x 16384 pixels; filling hundreds of megabytes per input would only slow the search.
constexpr int64_t blackFillLimit = int64_t(16) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BitmapInfo info;
    BitmapStatus status;
    std::optional<std::vector<uint8_t>> pixels = readBitmap(data, size, info, &status);
    bitmapFailureLine("selvane", "fuzz.bmp", status);
    if (!pixels) {
        // A rejected file leaves nothing behind and always says why.
        if (!info.empty() || status.error == BitmapError::None) {
            std::abort();
        }
        return 0;
    }
    BitmapHeader h = decodeBitmapHeader(info);
    if (info.size() < bitmapInfoHeaderBytes || h.width <= 0 || h.width > bitmapMaxDimension ||
        bitmapRows(h) == 0 || bitmapRows(h) > bitmapMaxDimension) {
        std::abort();
    }
    int64_t rgbBytes = rgbRowBytes(h.width) * bitmapRows(h);
    if (!bitmapConverts(h) && rgbBytes > blackFillLimit) {
        return 0;
    }
    // An accepted file always converts, to exactly its rows of RGB.
    std::optional<std::vector<uint8_t>> rgb = bitmapToRgb(info, *pixels);
    if (!rgb || int64_t(rgb->size()) != rgbBytes) {
        std::abort();
    }
    return 0;
}
