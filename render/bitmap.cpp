// Reads Windows bitmap files and converts their pixels to RGB; no GL here.
// Every size comes from the file, so each is checked against the bytes really present first.
#include "render/bitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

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

} // namespace

BitmapHeader decodeBitmapHeader(const BitmapInfo& info) {
    BitmapHeader h{};
    if (info.size() < bitmapInfoHeaderBytes) {
        return h;
    }
    const uint8_t* p = info.data();
    h.width = int32_t(readU32(p + 4));
    h.height = int32_t(readU32(p + 8));
    h.bitCount = readU16(p + 14);
    h.compression = readU32(p + 16);
    h.sizeImage = readU32(p + 20);
    return h;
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
    if (size < 2) {
        return fail(status, BitmapError::Truncated);
    }
    if (readU16(data) != 0x4D42) {
        return fail(status, BitmapError::NotBitmap);
    }
    if (size < fileHeaderBytes) {
        return fail(status, BitmapError::Truncated);
    }
    // bfSize and the two reserved words are ignored; only bfOffBits places anything.
    uint64_t offBits = readU32(data + 10);
    if (offBits < fileHeaderBytes + bitmapInfoHeaderBytes) {
        return fail(status, BitmapError::ShortInfo);
    }
    if (offBits > size) {
        return fail(status, BitmapError::Truncated);
    }
    try {
        BitmapInfo block(data + fileHeaderBytes, data + offBits);
        BitmapHeader h = decodeBitmapHeader(block);
        BitmapError bad = checkDimensions(h);
        if (bad != BitmapError::None) {
            return fail(status, bad);
        }
        int64_t dataBytes = pixelDataBytes(h);
        // The converter reads whole rows of a 24-bit image; a smaller claimed size would send
        // it past the end of the pixel buffer.
        if (bitmapConverts(h) && dataBytes < rgbRowBytes(h.width) * bitmapRows(h)) {
            return fail(status, BitmapError::BadImageSize);
        }
        if (uint64_t(dataBytes) > size - offBits) {
            return fail(status, BitmapError::Truncated);
        }
        if (!bitmapConverts(h) &&
            int64_t(h.width) * bitmapRows(h) > bitmapMaxPixelsPerDataByte * dataBytes) {
            return fail(status, BitmapError::Unbacked);
        }
        std::vector<uint8_t> pixels(data + offBits, data + offBits + dataBytes);
        info = std::move(block);
        if (status) {
            *status = BitmapStatus{};
        }
        return pixels;
    } catch (const std::bad_alloc&) {
        info.clear();
        return fail(status, BitmapError::NoMemory);
    }
}

std::optional<std::vector<uint8_t>> readBitmapFile(const std::string& path, BitmapInfo& info,
                                                   BitmapStatus* status) {
    info.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        return fail(status, BitmapError::CannotOpen, errno);
    }
    // The whole file is read first, so every size in it can be checked against the bytes that
    // really arrived before anything is allocated from it.
    std::vector<uint8_t> bytes;
    try {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
            // A file larger than any image the reader accepts (or an endless one) is refused
            // before it fills memory.
            if (int64_t(bytes.size() + n) > bitmapMaxFileBytes) {
                return fail(status, BitmapError::FileTooLarge);
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        return fail(status, BitmapError::NoMemory);
    }
    if (std::ferror(file.get())) {
        return fail(status, BitmapError::ReadFailed, errno);
    }
    return readBitmap(bytes.data(), bytes.size(), info, status);
}

std::optional<std::vector<uint8_t>> loadBitmap(const std::string& path, BitmapInfo& info,
                                               BitmapStatus* status) {
    BitmapStatus local;
    BitmapStatus* s = status ? status : &local;
    std::optional<std::vector<uint8_t>> pixels = readBitmapFile(path, info, s);
    if (!pixels && s->error == BitmapError::CannotOpen) {
        std::fputs("Nie ma takiego pliku!", stdout);
        std::fflush(stdout);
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
