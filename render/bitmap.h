// The Windows bitmap reader: file to header block and raw pixels, raw pixels to an RGB buffer.
// Plain code; no GL here. Every number in a file is treated as hostile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The stretch of a bitmap file between its 14-byte file header and its pixel data:
// a BITMAPINFOHEADER and whatever follows it (a colour table, unused), kept up to
// bitmapMaxInfoBytes.
using BitmapInfo = std::vector<uint8_t>;

// The BITMAPINFOHEADER fields the reader uses, decoded from a BitmapInfo.
struct BitmapHeader {
    int32_t width;        // biWidth
    int32_t height;       // biHeight; negative for rows stored top-down
    uint16_t bitCount;    // biBitCount
    uint32_t compression; // biCompression
    uint32_t sizeImage;   // biSizeImage; 0 means derived
};

// Bytes of a BITMAPINFOHEADER: the least info block the reader accepts.
constexpr size_t bitmapInfoHeaderBytes = 40;
// The most of the info block that is read and kept: the largest info header (124 bytes) and
// the largest colour table (256 entries of 4 bytes). Nothing reads beyond them, so whatever a
// file places between them and its pixel data is skipped unread, however long it claims to be.
constexpr size_t bitmapMaxInfoBytes = 124 + 256 * 4;

// Largest width and height accepted; larger files are rejected before anything is allocated.
constexpr int32_t bitmapMaxDimension = 16384;

// The most pixels one byte of pixel data can stand for: run-length coding packs up to 255
// pixels into two bytes. An image that loads black may claim no more pixels than that, so a
// tiny file cannot make the program allocate a huge black texture.
constexpr int64_t bitmapMaxPixelsPerDataByte = 128;

// The largest file the reader takes in: a 16384 x 16384 image of 32 bits and its headers fit.
constexpr int64_t bitmapMaxFileBytes = int64_t(1) << 31;

// Decodes the fields of a BitmapInfo; fields beyond the end of a shorter block read as 0.
BitmapHeader decodeBitmapHeader(const BitmapInfo& info);

// Why a load failed; None on success.
enum class BitmapError {
    None,
    CannotOpen,     // the file could not be opened
    ReadFailed,     // the file opened but reading it failed
    NotBitmap,      // the first two bytes are not "BM"
    Truncated,      // the file ends before its headers, its info block or its pixel data
    ShortInfo,      // bfOffBits leaves fewer than 40 bytes for the info block
    BadDimensions,  // a width of 0 or less, or a height of 0
    TooLarge,       // a width or height above bitmapMaxDimension
    BadImageSize,   // biSizeImage smaller than the rows the conversion reads
    Unbacked,       // an image that loads black claims more pixels than its data can describe
    FileTooLarge,   // the file is longer than bitmapMaxFileBytes
    NoMemory,       // a buffer could not be allocated
    NotRegularFile, // the name is a folder, a device, a FIFO or a socket, not a file
};

// A load failure with the system's reason where there is one.
struct BitmapStatus {
    BitmapError error = BitmapError::None;
    int systemError = 0; // errno of a failed open or read, else 0
};

const char* describeBitmapError(BitmapError error);

// The one line a failed load writes on standard error, without the line break, e.g.
// `selvane: cannot open "dno2.bmp": No such file or directory`.
std::string bitmapFailureLine(const char* program, const char* path, const BitmapStatus& status);

// Reads a whole bitmap file held in memory. On success returns the raw pixel data and fills
// info; on failure returns nothing, leaves info empty and says why in status.
std::optional<std::vector<uint8_t>> readBitmap(const uint8_t* data, size_t size, BitmapInfo& info,
                                               BitmapStatus* status = nullptr);

// Reads one bitmap file with the same checks and results as readBitmap, printing nothing. Only
// a regular file is read (after links are followed), and of it only the headers and then the
// bytes that they place; opening never blocks, so a FIFO is refused and not waited on.
std::optional<std::vector<uint8_t>> readBitmapFile(const std::string& path, BitmapInfo& info,
                                                   BitmapStatus* status = nullptr);

// Prints the message for an image file that cannot be opened on standard output, without a
// line break.
void printCannotOpenMessage();

// readBitmapFile, printing the message when the file cannot be opened.
std::optional<std::vector<uint8_t>> loadBitmap(const std::string& path, BitmapInfo& info,
                                               BitmapStatus* status = nullptr);

// True when the converter turns the image into colours: uncompressed and 24 bits per pixel.
// Other images convert to black.
bool bitmapConverts(const BitmapHeader& header);

// Rows of the image: |biHeight|.
int64_t bitmapRows(const BitmapHeader& header);

// Converts raw pixels to rows of rowBytes bytes of red, green, blue, bottom row first (a
// top-down file's rows are reversed), padding 0. A compressed image or one not of 24 bits gives
// an all-zero (black) buffer of the same size. Returns nothing when no usable buffer can be
// made: a header the reader would reject, too few pixels, or no memory.
std::optional<std::vector<uint8_t>> bitmapToRgb(const BitmapInfo& info,
                                                const std::vector<uint8_t>& pixels);

// 3 x width rounded up to a multiple of 4: the length of one RGB row.
int64_t rgbRowBytes(int32_t width);
