// Reads Windows bitmap files and converts their pixels to RGB; no GL here.
// Every size comes from the file, so each is checked against the bytes really present first.
#include "render/bitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr size_t fileHeaderBytes = 14;

uint16_t readU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The checks on the decoded fields that both the reader and the converter apply.
BitmapError checkDimensions(const BitmapHeader& h) {
    if (h.width <= 0 || h.height == 0) {
        return BitmapError::BadDimensions;
    }
    if (h.width > bitmapMaxDimension || bitmapRows(h) > bitmapMaxDimension) {
        return BitmapError::TooLarge;
    }
    return BitmapError::None;
}

// Bytes of the pixel data the file claims: biSizeImage, or derived from the row length when it
// is 0. Both dimensions are already capped, so the 64-bit product cannot overflow.
int64_t pixelDataBytes(const BitmapHeader& h) {
    if (h.sizeImage != 0) {
        return h.sizeImage;
    }
    int64_t rowBits = int64_t(h.width) * h.bitCount;
    int64_t rowLength = (rowBits + 31) / 32 * 4;
    return rowLength * bitmapRows(h);
}

std::optional<std::vector<uint8_t>> fail(BitmapStatus* status, BitmapError error, int sys = 0) {
    if (status) {
        status->error = error;
        status->systemError = sys;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> succeed(BitmapStatus* status, std::vector<uint8_t>&& pixels) {
    if (status) {
        *status = BitmapStatus{};
    }
    return std::move(pixels);
}

BitmapHeader decodeHeaderBytes(const uint8_t* p) {
    BitmapHeader h{};
    h.width = int32_t(readU32(p + 4));
    h.height = int32_t(readU32(p + 8));
    h.bitCount = readU16(p + 14);
    h.compression = readU32(p + 16);
    h.sizeImage = readU32(p + 20);
    return h;
}

// The file header and the BITMAPINFOHEADER: every field the checks need.
constexpr size_t fileStartBytes = fileHeaderBytes + bitmapInfoHeaderBytes;

// Where an accepted file keeps its parts: the info block starts at the end of the file header
// and is kept for infoBytes (at most bitmapMaxInfoBytes of the stretch up to offBits), the pixel
// data starts at offBits and runs for pixelBytes.
struct BitmapLayout {
    size_t infoBytes;
    size_t offBits;
    size_t pixelBytes;
};

// Every check on a file's content, made from its length and its first bytes alone (start
// holds the first fileStartBytes bytes, or all of a shorter file). Both readers take a file
// through this one check before they allocate or read anything else, so they accept and
// refuse the same files for the same reasons.
BitmapError checkLayout(const uint8_t* start, uint64_t size, BitmapLayout& layout) {
    if (size > uint64_t(bitmapMaxFileBytes)) {
        return BitmapError::FileTooLarge;
    }
    if (size < 2) {
        return BitmapError::Truncated;
    }
    if (readU16(start) != 0x4D42) {
        return BitmapError::NotBitmap;
    }
    if (size < fileHeaderBytes) {
        return BitmapError::Truncated;
    }
    // bfSize and the two reserved words are ignored; only bfOffBits places anything.
    uint64_t offBits = readU32(start + 10);
    if (offBits < fileStartBytes) {
        return BitmapError::ShortInfo;
    }
    if (offBits > size) {
        return BitmapError::Truncated;
    }
    // offBits is at least fileStartBytes and within the file, so start holds the whole header.
    BitmapHeader h = decodeHeaderBytes(start + fileHeaderBytes);
    BitmapError bad = checkDimensions(h);
    if (bad != BitmapError::None) {
        return bad;
    }
    int64_t dataBytes = pixelDataBytes(h);
    // The converter reads whole rows of a 24-bit image; a smaller claimed size would send it
    // past the end of the pixel buffer.
    if (bitmapConverts(h) && dataBytes < rgbRowBytes(h.width) * bitmapRows(h)) {
        return BitmapError::BadImageSize;
    }
    if (uint64_t(dataBytes) > size - offBits) {
        return BitmapError::Truncated;
    }
    if (!bitmapConverts(h) &&
        int64_t(h.width) * bitmapRows(h) > bitmapMaxPixelsPerDataByte * dataBytes) {
        return BitmapError::Unbacked;
    }
    layout.infoBytes = std::min(size_t(offBits) - fileHeaderBytes, bitmapMaxInfoBytes);
    layout.offBits = size_t(offBits);
    layout.pixelBytes = size_t(dataBytes);
    return BitmapError::None;
}

// Closes a descriptor when the reader leaves, whichever way.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// Reads up to size bytes at offset; returns the bytes read (fewer only at the end of the
// file), or -1 with errno set.
ssize_t readAt(int fd, uint64_t offset, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, out + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

} // namespace

BitmapHeader decodeBitmapHeader(const BitmapInfo& info) {
    BitmapHeader h{};
    if (info.size() < bitmapInfoHeaderBytes) {
        return h;
    }
    return decodeHeaderBytes(info.data());
}

const char* describeBitmapError(BitmapError error) {
    switch (error) {
    case BitmapError::None:
        return "no error";
    case BitmapError::CannotOpen:
        return "cannot be opened";
    case BitmapError::ReadFailed:
        return "read error";
    case BitmapError::NotBitmap:
        return "not a bitmap (it does not begin with \"BM\")";
    case BitmapError::Truncated:
        return "the file ends before its headers, info block or pixel data";
    case BitmapError::ShortInfo:
        return "info block shorter than a BITMAPINFOHEADER";
    case BitmapError::BadDimensions:
        return "width or height of 0, or a negative width";
    case BitmapError::TooLarge:
        return "wider or higher than 16384 pixels";
    case BitmapError::BadImageSize:
        return "biSizeImage smaller than the pixel rows";
    case BitmapError::Unbacked:
        return "more pixels than its pixel data can describe";
    case BitmapError::FileTooLarge:
        return "longer than any image the reader accepts";
    case BitmapError::NoMemory:
        return "out of memory";
    case BitmapError::NotRegularFile:
        return "not a regular file (a folder, a device, a FIFO or a socket)";
    }
    return "unknown error";
}

std::string bitmapFailureLine(const char* program, const char* path, const BitmapStatus& status) {
    std::string line = std::string(program) + ": ";
    if (status.error == BitmapError::CannotOpen || status.error == BitmapError::ReadFailed) {
        line += status.error == BitmapError::CannotOpen ? "cannot open \"" : "cannot read \"";
        line += path;
        line += "\": ";
        line += status.systemError != 0 ? std::strerror(status.systemError)
                                        : describeBitmapError(status.error);
        return line;
    }
    line += "cannot load \"";
    line += path;
    line += "\": ";
    line += describeBitmapError(status.error);
    return line;
}

std::optional<std::vector<uint8_t>> readBitmap(const uint8_t* data, size_t size, BitmapInfo& info,
                                               BitmapStatus* status) {
    info.clear();
    BitmapLayout layout{};
    BitmapError bad = checkLayout(data, size, layout);
    if (bad != BitmapError::None) {
        return fail(status, bad);
    }
    try {
        BitmapInfo block(data + fileHeaderBytes, data + fileHeaderBytes + layout.infoBytes);
        std::vector<uint8_t> pixels(data + layout.offBits,
                                    data + layout.offBits + layout.pixelBytes);
        info = std::move(block);
        return succeed(status, std::move(pixels));
    } catch (const std::bad_alloc&) {
        return fail(status, BitmapError::NoMemory);
    }
}

std::optional<std::vector<uint8_t>> readBitmapFile(const std::string& path, BitmapInfo& info,
                                                   BitmapStatus* status) {
    info.clear();
    // A name that is there but is no regular file is refused before it is opened: opening a
    // device can have effects of its own, and a socket cannot be opened at all.
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return fail(status, BitmapError::NotRegularFile);
    }
    // Without O_NONBLOCK opening a FIFO would wait for a writer; O_NOCTTY keeps a terminal
    // from becoming the program's own.
    Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        return fail(status, BitmapError::CannotOpen, errno);
    }
    // The name may have changed between the look and the open; the open file decides.
    if (fstat(file.fd, &st) != 0) {
        return fail(status, BitmapError::ReadFailed, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(status, BitmapError::NotRegularFile);
    }
    uint64_t size = uint64_t(st.st_size);
    uint8_t start[fileStartBytes] = {};
    size_t wanted = size < fileStartBytes ? size_t(size) : fileStartBytes;
    ssize_t got = readAt(file.fd, 0, start, wanted);
    if (got < 0) {
        return fail(status, BitmapError::ReadFailed, errno);
    }
    // A file cut short since fstat is checked at the length it now has.
    if (size_t(got) < wanted) {
        size = uint64_t(got);
    }
    BitmapLayout layout{};
    BitmapError bad = checkLayout(start, size, layout);
    if (bad != BitmapError::None) {
        return fail(status, bad);
    }
    // Only the info block (up to its cap) and the pixel data the headers place are read; a gap
    // before the pixels and whatever follows them in the file are never touched.
    try {
        BitmapInfo block(layout.infoBytes);
        std::vector<uint8_t> pixels(layout.pixelBytes);
        for (auto [offset, buffer] :
             {std::pair(fileHeaderBytes, &block), std::pair(layout.offBits, &pixels)}) {
            ssize_t n = readAt(file.fd, offset, buffer->data(), buffer->size());
            if (n < 0) {
                return fail(status, BitmapError::ReadFailed, errno);
            }
            // The file lost bytes since fstat.
            if (size_t(n) < buffer->size()) {
                return fail(status, BitmapError::Truncated);
            }
        }
        info = std::move(block);
        return succeed(status, std::move(pixels));
    } catch (const std::bad_alloc&) {
        return fail(status, BitmapError::NoMemory);
    }
}

void printCannotOpenMessage() {
    std::fputs("Nie ma takiego pliku!", stdout);
    std::fflush(stdout);
}

std::optional<std::vector<uint8_t>> loadBitmap(const std::string& path, BitmapInfo& info,
                                               BitmapStatus* status) {
    BitmapStatus result;
    std::optional<std::vector<uint8_t>> pixels = readBitmapFile(path, info, &result);
    if (result.error == BitmapError::CannotOpen) {
        printCannotOpenMessage();
    }
    if (status) {
        *status = result;
    }
    return pixels;
}

bool bitmapConverts(const BitmapHeader& header) {
    return header.compression == 0 && header.bitCount == 24;
}

int64_t bitmapRows(const BitmapHeader& header) {
    return header.height < 0 ? -int64_t(header.height) : int64_t(header.height);
}

std::optional<std::vector<uint8_t>> bitmapToRgb(const BitmapInfo& info,
                                                const std::vector<uint8_t>& pixels) {
    // A block too short for a header decodes as width 0, which the dimension check refuses.
    BitmapHeader h = decodeBitmapHeader(info);
    if (checkDimensions(h) != BitmapError::None) {
        return std::nullopt;
    }
    int64_t rowBytes = rgbRowBytes(h.width);
    int64_t rows = bitmapRows(h);
    size_t total = size_t(rowBytes * rows);
    bool converts = bitmapConverts(h);
    if (converts && pixels.size() < total) {
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    try {
        out.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!converts) {
        return out;
    }
    // Files store blue, green, red; a top-down file (negative height) has its top row first,
    // and its rows are reversed so the buffer is bottom row first as GL expects.
    bool topDown = h.height < 0;
    for (int64_t r = 0; r < rows; ++r) {
        int64_t source = topDown ? rows - 1 - r : r;
        const uint8_t* in = pixels.data() + source * rowBytes;
        uint8_t* o = out.data() + r * rowBytes;
        for (int64_t p = 0; p < h.width; ++p) {
            o[3 * p] = in[3 * p + 2];
            o[3 * p + 1] = in[3 * p + 1];
            o[3 * p + 2] = in[3 * p];
        }
    }
    return out;
}

int64_t rgbRowBytes(int32_t width) {
    return (3 * int64_t(width) + 3) & ~int64_t(3);
}
