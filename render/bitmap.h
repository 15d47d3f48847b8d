// The Windows bitmap reader: file to header block and raw pixels, raw pixels to an RGB buffer.
// Plain code; no GL here. Every number in a file is treated as hostile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stretch of a bitmap file between its 14-byte file header and its pixel data:
// a BITMAPINFOHEADER and whatever follows it (a colour table, unused).
using BitmapInfo = std::vector<uint8_t>;

// The BITMAPINFOHEADER fields the reader uses, decoded from a BitmapInfo.
struct BitmapHeader {
    int32_t width;        // biWidth
    int32_t height;       // biHeight; negative for rows stored top-down
    uint16_t bitCount;    // biBitCount
    uint32_t compression; // biCompression
    uint32_t sizeImage;   // biSizeImage; 0 means derived
};

// Decodes the fields of a BitmapInfo of at least 40 bytes.
BitmapHeader decodeBitmapHeader(const BitmapInfo& info);

// Why a load failed; None on success.
enum class BitmapError {
    None,
    CannotOpen,
    NotBitmap,
    Truncated,
    BadHeader,
    TooLarge,
};

const char* describeBitmapError(BitmapError error);

// Reads one file. On success returns the raw pixel data and fills info; on failure returns
// nothing, leaves info empty and, when error is given, says why. Prints the missing-file
// message on standard output when the file cannot be opened.
std::optional<std::vector<uint8_t>> loadBitmap(const std::string& path, BitmapInfo& info,
                                               BitmapError* error = nullptr);

// Converts raw pixels to rows of rowBytes bytes of red, green, blue, bottom row first, padding 0.
// A compressed image or one not of 24 bits gives an all-zero (black) buffer of the same size.
// Returns nothing when no usable buffer can be made.
std::optional<std::vector<uint8_t>> bitmapToRgb(const BitmapInfo& info,
                                                const std::vector<uint8_t>& pixels);

// 3 x width rounded up to a multiple of 4: the length of one RGB row.
int64_t rgbRowBytes(int32_t width);
