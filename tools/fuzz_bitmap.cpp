// libFuzzer target of the bitmap reader: any bytes through the reader and the converter.
// Plain code, no GL; a finding is a sanitizer report or a broken promise checked below.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/bitmap.h"

namespace {

// The converter's black buffer for an image it does not convert is one zero fill of up to
// 16384 x 16384 pixels; filling hundreds of megabytes per input would only slow the search.
constexpr int64_t blackFillLimit = int64_t(16) << 20;

// A file in memory that holds the current input, for the reader of files; fd is -1 when the
// system has none to give.
struct InputFile {
    int fd;
    std::string path;
};

const InputFile& inputFile() {
    static const InputFile file = [] {
        int fd = memfd_create("fuzz.bmp", MFD_CLOEXEC);
        return InputFile{fd, fd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd)};
    }();
    return file;
}

// Replaces the contents of the input file with the input.
bool writeInputFile(const uint8_t* data, size_t size) {
    int fd = inputFile().fd;
    if (fd < 0 || ftruncate(fd, 0) != 0) {
        return false;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0) {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BitmapInfo info;
    BitmapStatus status;
    std::optional<std::vector<uint8_t>> pixels = readBitmap(data, size, info, &status);
    bitmapFailureLine("selvane", "fuzz.bmp", status);
    // The reader of files must give what the reader of memory gives, for the same bytes. Its
    // system calls cost more than the rest together, so it reads one input in four: always
    // the first, so that an input replayed on its own goes through both readers.
    static unsigned calls = 0;
    if (calls++ % 4 == 0 && writeInputFile(data, size)) {
        BitmapInfo fileInfo;
        BitmapStatus fileStatus;
        std::optional<std::vector<uint8_t>> filePixels =
            readBitmapFile(inputFile().path, fileInfo, &fileStatus);
        if (fileStatus.error != status.error || filePixels != pixels || fileInfo != info) {
            std::abort();
        }
    }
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
