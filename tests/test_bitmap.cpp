// The bitmap reader and converter on files the tests write themselves and on the fixture corpus.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "render/bitmap.h"

namespace {

// Blue, green, red rows of a 24-bit file, each padded to four bytes with 0xEE so that a
// converter copying padding through would show it. Pixel (x, row) has distinct channel values.
std::vector<uint8_t> bgrRows(int32_t width, int32_t rows) {
    // A width of 5 takes 15 bytes of channels, so its row is 16 bytes long and the last one keeps
    // the 0xEE.
    size_t rowBytes = size_t(rgbRowBytes(width));
    std::vector<uint8_t> data(rowBytes * rows, 0xEE);
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &data[r * rowBytes + 3 * x];
            // The offsets keep the channels in separate ranges for the small sizes used here, so a
            // swapped channel or row shows in the value: x = 2, r = 1 gives blue 12, green 112 and
            // red 203.
            p[0] = uint8_t(10 * r + x);       // blue
            p[1] = uint8_t(100 + 10 * r + x); // green
            p[2] = uint8_t(200 + r + x);      // red
        }
    }
    return data;
}

// What one read gave back. The pixels are absent when the file was refused; the status then holds
// the reason.
struct Read {
    std::optional<std::vector<uint8_t>> pixels;
    BitmapInfo info;
    BitmapStatus status;
};

// A folder of this test process's own (tests run in parallel), removed with its contents.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // mkdtemp replaces the six X characters in this string, so the string must be writable,
        // and the path is taken from it only after the call.
        std::string pattern = ::testing::TempDir() + "selvane-bitmap-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            // A constructor cannot use the ASSERT macros, which return from the function, so the
            // failure is recorded and the test runs on.
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        }
        path = pattern;
    }
    ~TempFolder() {
        // The overload taking an error code does not report a failed removal by throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Goes through the file reader alone. The tests with very large files use it directly, because
// readBytes needs the whole file in memory.
Read readPath(const std::filesystem::path& path) {
    Read r;
    r.pixels = readBitmapFile(path.string(), r.info, &r.status);
    return r;
}

// Reads the bytes from memory and, written to a file, through the file reader: both readers
// must give the same pixels, info block and reason for every file.
Read readBytes(const std::vector<uint8_t>& bytes) {
    Read r;
    r.pixels = readBitmap(bytes.data(), bytes.size(), r.info, &r.status);
    TempFolder folder;
    writeFile((folder.path / "file.bmp").string(), bytes);
    Read f = readPath(folder.path / "file.bmp");
    // These are EXPECT checks, so a difference between the readers is reported and the caller
    // still gets the memory reader's result to check further.
    EXPECT_EQ(f.status.error, r.status.error)
        << "file: " << describeBitmapError(f.status.error)
        << "; memory: " << describeBitmapError(r.status.error);
    EXPECT_EQ(f.status.systemError, r.status.systemError);
    EXPECT_EQ(f.pixels, r.pixels);
    EXPECT_EQ(f.info, r.info);
    return r;
}

Read readBmp(const Bmp& b) {
    return readBytes(encode(b));
}

// The name is fixed and nothing cleans up behind it, so each test that uses it removes the file
// itself.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "selvane-bitmap-" + name;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    // Binary mode and the stream buffer iterator keep every byte, whitespace included. A file that
    // cannot be opened gives an empty vector.
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

} // namespace

TEST(BitmapConvert, SwapsChannelsAndZeroesRowPadding) {
    // These widths cover each possible amount of padding: 1, 2, 3, 0, 1 and 3 bytes for 1, 2, 3,
    // 4, 5 and 7 pixels.
    for (int32_t width : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Bmp b;
        b.width = width;
        b.height = 3;
        b.pixels = bgrRows(width, 3);
        Read r = readBmp(b);
        ASSERT_TRUE(r.pixels) << describeBitmapError(r.status.error);
        auto rgb = bitmapToRgb(r.info, *r.pixels);
        ASSERT_TRUE(rgb);
        size_t rowBytes = size_t(rgbRowBytes(width));
        ASSERT_EQ(rgb->size(), rowBytes * 3);
        for (int32_t row = 0; row < 3; ++row) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = &(*rgb)[row * rowBytes + 3 * x];
                // The file stores blue first and the result has red first: pixel x = 0 of row 1 is
                // stored as 10, 110, 201 and must come out as 201, 110, 10. The row order stays as
                // it is for a positive height.
                EXPECT_EQ(p[0], 200 + row + x);
                EXPECT_EQ(p[1], 100 + 10 * row + x);
                EXPECT_EQ(p[2], 10 * row + x);
            }
            // Starts right after the last pixel of the row. At width 4 the 12 bytes of pixels fill
            // the row and the loop does not run.
            for (size_t pad = 3 * size_t(width); pad < rowBytes; ++pad) {
                EXPECT_EQ((*rgb)[row * rowBytes + pad], 0) << "row " << row << " byte " << pad;
            }
        }
    }
}

TEST(BitmapRead, DerivesPixelSizeWhenSizeImageIsZero) {
    Bmp b;
    b.width = 3;
    b.height = 2;
    // A zero here makes the reader work out the size from width, height and depth: two rows of 12
    // bytes, so 24 of the 29 bytes that follow the headers.
    b.sizeImage = 0;
    b.pixels = bgrRows(3, 2);
    b.pixels.resize(b.pixels.size() + 5, 0x55); // bytes past the derived size are not pixels
    Read r = readBmp(b);
    ASSERT_TRUE(r.pixels);
    EXPECT_EQ(r.pixels->size(), 24u);
    EXPECT_GE(r.info.size(), bitmapInfoHeaderBytes);
}

TEST(BitmapConvert, TopDownRowsComeOutBottomRowFirst) {
    const int32_t width = 5, rows = 4;
    Bmp bottomUp;
    bottomUp.width = width;
    bottomUp.height = rows;
    bottomUp.pixels = bgrRows(width, rows);
    Bmp topDown = bottomUp;
    // A negative height marks the first row in the file as the top one; its size without the sign
    // is still the number of rows.
    topDown.height = -rows;
    // The same picture stored the other way up: file row r holds picture row rows-1-r.
    size_t rowBytes = size_t(rgbRowBytes(width));
    for (int32_t r = 0; r < rows; ++r) {
        // With four rows, file row 0 of the top-down picture takes row 3 of the other, and file
        // row 3 takes row 0. Whole rows are copied, padding included.
        std::copy_n(&bottomUp.pixels[(rows - 1 - r) * rowBytes], rowBytes,
                    &topDown.pixels[r * rowBytes]);
    }
    Read a = readBmp(bottomUp);
    Read b = readBmp(topDown);
    ASSERT_TRUE(a.pixels);
    ASSERT_TRUE(b.pixels) << describeBitmapError(b.status.error);
    auto rgbA = bitmapToRgb(a.info, *a.pixels);
    auto rgbB = bitmapToRgb(b.info, *b.pixels);
    ASSERT_TRUE(rgbA);
    ASSERT_TRUE(rgbB);
    // Both files show one picture, so the converter has to turn the top-down one over and leave
    // the other alone.
    EXPECT_EQ(*rgbA, *rgbB);
    EXPECT_EQ(bitmapRows(decodeBitmapHeader(b.info)), rows);
}

// Checks that a well-formed file in a format the converter does not decode is no error: the reader
// accepts it, and the converter gives a zeroed buffer of the right size, so a caller can use the
// result like any other.
TEST(BitmapConvert, OtherDepthsAndCompressionsLoadBlackOfTheirSize) {
    struct Case {
        const char* name;
        uint16_t bitCount;
        uint32_t compression;
        std::vector<uint8_t> pixels;
    };
    const int32_t width = 6, height = 3;
    // The uncompressed cases fill whole rows of a 6 by 3 picture: 8 bytes a row at 8 bits, 4 at 1
    // bit, 24 at 32 bits. The compressed ones hold fewer bytes than the rows would take, and must
    // still be accepted.
    const std::vector<Case> cases = {
        {"8-bit", 8, 0, std::vector<uint8_t>(8 * height, 0x77)},
        {"1-bit", 1, 0, std::vector<uint8_t>(4 * height, 0xFF)},
        {"32-bit", 32, 0, std::vector<uint8_t>(24 * height, 0x99)},
        {"RLE8", 8, 1, {6, 1, 0, 0, 6, 2, 0, 0, 6, 3, 0, 1}},
        {"24-bit JPEG", 24, 4, {0xFF, 0xD8, 0xFF, 0xD9}},
        {"24-bit RLE", 24, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = width;
        b.height = height;
        b.bitCount = c.bitCount;
        b.compression = c.compression;
        b.pixels = c.pixels;
        Read r = readBmp(b);
        ASSERT_TRUE(r.pixels) << describeBitmapError(r.status.error);
        EXPECT_FALSE(bitmapConverts(decodeBitmapHeader(r.info)));
        auto rgb = bitmapToRgb(r.info, *r.pixels);
        ASSERT_TRUE(rgb);
        // The size follows from the picture and not from the stored data: 18 bytes of pixels
        // padded to 20, times three rows, is 60 for every case.
        EXPECT_EQ(rgb->size(), size_t(rgbRowBytes(width)) * height);
        EXPECT_EQ(std::count(rgb->begin(), rgb->end(), 0), std::ptrdiff_t(rgb->size()));
    }
}

TEST(BitmapRead, RejectsMalformedFiles) {
    struct Case {
        const char* name;
        Bmp bmp;
        BitmapError error;
    };
    // Starts from the same picture that RefusesInputsTheReaderWouldReject reads with success, so a
    // refusal comes from what the case changes.
    auto with = [](auto change) {
        Bmp b;
        b.pixels = bgrRows(3, 2);
        change(b);
        return b;
    };
    // Cuts count bytes off the end, where 24 bytes of pixels follow 14 and 40 bytes of headers:
    // taking off 65 leaves 13, and taking off 34 leaves 44. The most negative height has a case of
    // its own because its negation does not fit in an int32_t.
    const std::vector<Case> cases = {
        {"not BM", with([](Bmp& b) { b.type = "MB"; }), BitmapError::NotBitmap},
        {"BA signature", with([](Bmp& b) { b.type = "BA"; }), BitmapError::NotBitmap},
        {"ends in file header", with([](Bmp& b) { b.cut = b.pixels.size() + 40 + 1; }),
         BitmapError::Truncated},
        {"ends in info block", with([](Bmp& b) { b.cut = b.pixels.size() + 10; }),
         BitmapError::Truncated},
        {"ends in pixels", with([](Bmp& b) { b.cut = 1; }), BitmapError::Truncated},
        {"derived size past end", with([](Bmp& b) {
             b.sizeImage = 0;
             b.cut = 1;
         }),
         BitmapError::Truncated},
        {"12-byte header", with([](Bmp& b) { b.offBits = 14 + 12; }), BitmapError::ShortInfo},
        {"offset inside file header", with([](Bmp& b) { b.offBits = 2; }), BitmapError::ShortInfo},
        {"offset past end", with([](Bmp& b) { b.offBits = 0x7FFFFFF0; }), BitmapError::Truncated},
        {"width 0", with([](Bmp& b) { b.width = 0; }), BitmapError::BadDimensions},
        {"negative width", with([](Bmp& b) { b.width = -3; }), BitmapError::BadDimensions},
        {"height 0", with([](Bmp& b) { b.height = 0; }), BitmapError::BadDimensions},
        {"width too large", with([](Bmp& b) { b.width = 16385; }), BitmapError::TooLarge},
        {"top-down too high", with([](Bmp& b) { b.height = -16385; }), BitmapError::TooLarge},
        {"most negative height", with([](Bmp& b) { b.height = INT32_MIN; }), BitmapError::TooLarge},
        {"widest int", with([](Bmp& b) { b.width = INT32_MAX; }), BitmapError::TooLarge},
        {"largest allowed, no data", with([](Bmp& b) {
             // 16384 is the largest side allowed and 16385 the first refused. This picture passes
             // the size limit and fails only because its 805306368 bytes of pixels are not there.
             b.width = 16384;
             b.height = 16384;
             b.sizeImage = 0;
         }),
         BitmapError::Truncated},
        {"huge bit count", with([](Bmp& b) {
             // With no stored size, the size derived from this bit count is far more than the 24
             // bytes present.
             b.bitCount = 65535;
             b.sizeImage = 0;
         }),
         BitmapError::Truncated},
        {"size image short of rows", with([](Bmp& b) { b.sizeImage = 23; }),
         BitmapError::BadImageSize},
        {"size image past end", with([](Bmp& b) { b.sizeImage = 0xFFFFFFFF; }),
         BitmapError::Truncated},
        {"tiny run-length file claiming a huge image", with([](Bmp& b) {
             // The two bytes are really in the file, so it is not truncated. It is refused because
             // they stand for 268435456 pixels, and accepting it would let a tiny file ask for a
             // huge buffer.
             b.bitCount = 8;
             b.compression = 1;
             b.width = 16384;
             b.height = 16384;
             b.pixels = {0, 1};
         }),
         BitmapError::Unbacked},
        {"bit count 0 with derived size", with([](Bmp& b) {
             // At zero bits a pixel the derived size is zero, which no check against the end of
             // the file can catch; hence the separate reason.
             b.bitCount = 0;
             b.sizeImage = 0;
             b.pixels.clear();
         }),
         BitmapError::Unbacked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBmp(c.bmp);
        EXPECT_FALSE(r.pixels);
        EXPECT_EQ(r.status.error, c.error) << describeBitmapError(r.status.error);
        // A refused file must leave no part of its info block with the caller.
        EXPECT_TRUE(r.info.empty());
    }
    // All four lengths are below the 14 bytes of the file header. Two bytes hold the whole
    // signature and still count as truncated.
    for (size_t size : {0, 1, 2, 13}) {
        std::vector<uint8_t> bytes = encode(Bmp{});
        bytes.resize(size);
        Read r = readBytes(bytes);
        EXPECT_FALSE(r.pixels) << size << " bytes";
        EXPECT_EQ(r.status.error, BitmapError::Truncated) << size << " bytes";
    }
}

// The converter is given the info block and the pixels separately, so it has to check that they
// fit together and cannot rely on the reader having done so.
TEST(BitmapConvert, RefusesInputsTheReaderWouldReject) {
    Bmp b;
    b.pixels = bgrRows(3, 2);
    Read r = readBmp(b);
    ASSERT_TRUE(r.pixels);
    // Too few pixels for the rows: the converter must not read past them.
    std::vector<uint8_t> shortPixels(r.pixels->begin(), r.pixels->end() - 1);
    EXPECT_FALSE(bitmapToRgb(r.info, shortPixels));
    // One byte less than the 40-byte header.
    BitmapInfo shortInfo(r.info.begin(), r.info.begin() + 39);
    EXPECT_FALSE(bitmapToRgb(shortInfo, *r.pixels));
    BitmapInfo zeroHeight = r.info;
    // The height is the four bytes at offset 8 of the info block, after the block's own size and
    // the width.
    std::fill_n(zeroHeight.begin() + 8, 4, 0);
    EXPECT_FALSE(bitmapToRgb(zeroHeight, *r.pixels));
}

TEST(BitmapLoad, ReadsAFileAsFromMemory) {
    Bmp b;
    b.width = 5;
    b.height = -2;
    b.pixels = bgrRows(5, 2);
    std::string path = tempPath("file.bmp");
    writeFile(path, encode(b));
    BitmapInfo info;
    BitmapStatus status;
    auto pixels = loadBitmap(path, info, &status);
    ASSERT_TRUE(pixels) << describeBitmapError(status.error);
    // The reader hands the pixels over as stored, with blue first, top row first and padding kept;
    // swapping and turning over are left to bitmapToRgb.
    EXPECT_EQ(*pixels, b.pixels);
    Read fromMemory = readBmp(b);
    EXPECT_EQ(info, fromMemory.info);
    std::remove(path.c_str());
}

TEST(BitmapLoad, MissingFilePrintsTheMessageWithoutLineBreak) {
    std::string path = tempPath("does-not-exist.bmp");
    // Clears away a file that an earlier run may have left under this name.
    std::remove(path.c_str());
    BitmapInfo info;
    BitmapStatus status;
    ::testing::internal::CaptureStdout();
    auto pixels = loadBitmap(path, info, &status);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pixels);
    EXPECT_EQ(out, "Nie ma takiego pliku!");
    EXPECT_EQ(status.error, BitmapError::CannotOpen);
    EXPECT_EQ(status.systemError, ENOENT);
    // A file that cannot be opened gets "cannot open" with the system's text; the failures in the
    // next tests get "cannot load" with a reason of the reader's own.
    EXPECT_EQ(bitmapFailureLine("selvane", "dno2.bmp", status),
              "selvane: cannot open \"dno2.bmp\": No such file or directory");
}

TEST(BitmapLoad, OtherFailuresPrintNothingOnStdout) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        BitmapError error;
    };
    Bmp notBm;
    notBm.type = "PK";
    Bmp truncated;
    truncated.pixels = bgrRows(3, 2);
    truncated.cut = 4;
    const std::vector<Case> cases = {
        {"not-bm.bmp", encode(notBm), BitmapError::NotBitmap},
        {"truncated.bmp", encode(truncated), BitmapError::Truncated},
        {"empty.bmp", {}, BitmapError::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tempPath(c.name);
        writeFile(path, c.bytes);
        BitmapInfo info;
        BitmapStatus status;
        ::testing::internal::CaptureStdout();
        auto pixels = loadBitmap(path, info, &status);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(pixels);
        EXPECT_EQ(status.error, c.error);
        std::string line = bitmapFailureLine("selvane", c.name, status);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the line and leaves the wording of the reason open.
        EXPECT_EQ(line.rfind(std::string("selvane: cannot load \"") + c.name + "\": ", 0), 0u)
            << line;
        std::remove(path.c_str());
    }
    // A folder is no file to read.
    BitmapInfo info;
    BitmapStatus status;
    EXPECT_FALSE(loadBitmap(::testing::TempDir(), info, &status));
    // Any reason will do here; the next test requires NotRegularFile for a folder.
    EXPECT_NE(status.error, BitmapError::None);
}

TEST(BitmapLoad, RefusesNamesThatAreNotRegularFilesAtOnce) {
    TempFolder folder;
    auto at = [&](const char* name) { return (folder.path / name).string(); };
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(mkfifo(at("fifo.bmp").c_str(), 0600), 0) << std::strerror(errno);
    std::filesystem::create_directory(at("folder.bmp"));
    std::filesystem::create_symlink("/dev/zero", at("zero.bmp"));
    // A relative target is looked up from the link's own folder, so this leads to the FIFO made
    // above. A check of the link itself, without following it, would not see what it leads to.
    std::filesystem::create_symlink("fifo.bmp", at("link-to-fifo.bmp"));
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a fixed array. The strict comparison leaves room for the closing NUL and must
    // come before the copy.
    ASSERT_LT(at("socket.bmp").size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at("socket.bmp").c_str());
    // Binding is what creates the socket's name in the folder.
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    // Each is refused as it stands, without waiting for a writer or reading an endless
    // device, and without the missing-file message, since each name is there.
    for (const char* name :
         {"fifo.bmp", "folder.bmp", "zero.bmp", "link-to-fifo.bmp", "socket.bmp"}) {
        SCOPED_TRACE(name);
        BitmapInfo info;
        BitmapStatus status;
        ::testing::internal::CaptureStdout();
        auto pixels = loadBitmap(at(name), info, &status);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(pixels);
        EXPECT_TRUE(info.empty());
        EXPECT_EQ(status.error, BitmapError::NotRegularFile) << describeBitmapError(status.error);
        EXPECT_EQ(bitmapFailureLine("selvane", name, status),
                  std::string("selvane: cannot load \"") + name +
                      "\": not a regular file (a folder, a device, a FIFO or a socket)");
    }
    // Closing frees only the descriptor; the name stays until TempFolder removes the folder.
    close(sock);
}

namespace {

// Bytes this process has read through read and pread so far, or -1 where the kernel does not
// say.
int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value;
    // Each line is a name with its colon and then a number, such as "rchar: 1234". The rchar count
    // includes reads served from the page cache, so a file just written is counted too.
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return -1;
}

} // namespace

TEST(BitmapLoad, ReadsOnlyTheBytesTheHeadersPlace) {
    Bmp b;
    b.width = 5;
    b.height = 2;
    b.pixels = bgrRows(5, 2);
    std::vector<uint8_t> bytes = encode(b);
    // A small image followed by a long sparse tail: the tail costs no disk, but a reader that
    // took in the whole file would read and hold all of it.
    struct Case {
        const char* name;
        uintmax_t fileBytes;
        BitmapError error;
    };
    // The two sizes lie on either side of the reader's limit on file size. The small image at the
    // start is the same in both, so only the length decides.
    const std::vector<Case> cases = {
        {"1 GiB file", uintmax_t(1) << 30, BitmapError::None},
        {"3 GiB file", uintmax_t(3) << 30, BitmapError::FileTooLarge},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = folder.path / "tail.bmp";
        writeFile(path.string(), bytes);
        // Growing the file adds a hole that reads as zeros.
        std::filesystem::resize_file(path, c.fileBytes);
        int64_t before = bytesReadSoFar();
        Read r = readPath(path);
        int64_t read = bytesReadSoFar() - before;
        EXPECT_EQ(r.status.error, c.error) << describeBitmapError(r.status.error);
        if (c.error == BitmapError::None) {
            ASSERT_TRUE(r.pixels);
            EXPECT_EQ(*r.pixels, b.pixels);
            // Bytes 14 to 53 are the info block; neither the file header before it nor the pixels
            // after it may be included.
            EXPECT_EQ(r.info, BitmapInfo(bytes.begin() + 14, bytes.begin() + 54));
        } else {
            EXPECT_FALSE(r.pixels);
        }
        // The count also holds the reads of /proc/self/io itself: a few hundred bytes.
        if (before >= 0) {
            // Well above the 86 bytes of the image plus the counter's own reads, and far below the
            // tail.
            EXPECT_LT(read, 65536) << "bytes read";
        }
    }
}

TEST(BitmapLoad, SkipsAGapBeforeThePixelsUnread) {
    // bfOffBits may place the pixels far after the headers; the stretch between them is kept
    // only up to the largest header and colour table, and the rest is never read or held.
    const std::vector<uint8_t> rows = bgrRows(5, 2);
    struct Case {
        const char* name;
        uint32_t offBits;
    };
    const std::vector<Case> cases = {
        {"no gap", 54},
        {"gap of 4 KiB", 54 + 4096},
        {"gap of 1 GiB", 54 + (uint32_t(1) << 30)},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bmp b;
        b.width = 5;
        b.height = 2;
        b.offBits = c.offBits;
        // Stated here because the picture's own pixel list stays empty; the rows are appended by
        // hand after the gap.
        b.sizeImage = int64_t(rows.size());
        std::vector<uint8_t> bytes = encode(b);
        // Fills the gap with zeros, so that this buffer equals the file written below.
        bytes.resize(c.offBits);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        std::filesystem::path path = folder.path / "gap.bmp";
        {
            // Written with a hole where the gap is, so that the large case costs no disk.
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), 54);
            // Seeking past the end and then writing leaves the hole. The block around the stream
            // closes it, so everything is on file before the read.
            f.seekp(std::streamoff(c.offBits));
            f.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
        }
        int64_t before = bytesReadSoFar();
        Read r = readPath(path);
        int64_t read = bytesReadSoFar() - before;
        ASSERT_TRUE(r.pixels) << describeBitmapError(r.status.error);
        EXPECT_EQ(*r.pixels, rows);
        // Without a gap this is 54 - 14 = 40 bytes. With one, the info block grows into the gap
        // until it reaches bitmapMaxInfoBytes.
        EXPECT_EQ(r.info.size(), std::min<size_t>(c.offBits - 14, bitmapMaxInfoBytes));
        EXPECT_EQ(BitmapInfo(r.info.begin(), r.info.begin() + 40),
                  BitmapInfo(bytes.begin() + 14, bytes.begin() + 54));
        if (before >= 0) {
            EXPECT_LT(read, 65536) << "bytes read";
        }
        // Comparing with the memory reader writes the whole buffer out as a file, so the 1 GiB
        // case is left out.
        if (c.offBits < 65536) {
            Read m = readBytes(bytes);
            EXPECT_EQ(m.info, r.info);
        }
    }
}

namespace {

// Accepted means that the reader gave pixels, even where the converter then makes them black.
enum class Outcome { Accepted, Rejected };

// Every file of a folder through the reader and the converter: nothing may crash, an accepted
// file must convert to a buffer of its size, and every known file must be there with its outcome.
void replayFolder(const std::string& folder, const std::map<std::string, Outcome>& known) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    size_t matched = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = readFile(entry.path());
        Read r = readBytes(bytes);
        if (r.pixels) {
            auto rgb = bitmapToRgb(r.info, *r.pixels);
            ASSERT_TRUE(rgb);
            BitmapHeader h = decodeBitmapHeader(r.info);
            EXPECT_EQ(rgb->size(), size_t(rgbRowBytes(h.width) * bitmapRows(h)));
        }
        auto it = known.find(name);
        // A file without an expected outcome still goes through both readers and the converter, so
        // files can be added to a folder without being listed.
        if (it != known.end()) {
            ++matched;
            EXPECT_EQ(r.pixels.has_value(), it->second == Outcome::Accepted)
                << describeBitmapError(r.status.error);
        }
    }
    // Without this, an empty folder would pass when no names are expected.
    EXPECT_GT(files, 0);
    // A file renamed or left out must not quietly drop its expected outcome.
    EXPECT_EQ(matched, known.size());
}

} // namespace

TEST(BitmapReplay, FixtureCorpus) {
    // Among the accepted files are some whose depth or compression the converter may not decode;
    // for those, acceptance promises only a buffer of the right size.
    const Outcome A = Outcome::Accepted, R = Outcome::Rejected;
    const std::map<std::string, Outcome> known = {
        {"g-rgb24.bmp", A},       {"g-rgb24pal.bmp", A},    {"g-pal8.bmp", A},
        {"g-pal8topdown.bmp", A}, {"g-pal8rle.bmp", A},     {"g-pal8v4.bmp", A},
        {"g-pal8v5.bmp", A},      {"q-rgb24jpeg.bmp", A},   {"q-rgb24png.bmp", A},
        {"q-rgb24rle24.bmp", A},  {"b-badbitcount.bmp", A}, {"b-shortfile.bmp", R},
        {"b-badbitssize.bmp", R}, {"g-pal8os2.bmp", R},     {"b-badwidth.bmp", R},
        {"b-reallybig.bmp", R},   {"x-ba-bm.bmp", R},
    };
    replayFolder(SELVANE_BITMAP_DATA, known);
}

TEST(BitmapReplay, ToolSeeds) {
    const Outcome A = Outcome::Accepted, R = Outcome::Rejected;
    // Of the header sizes, only the 12-byte one is expected to fail, as in RejectsMalformedFiles;
    // the longer headers of 108 and 124 bytes must be read as well as the one of 40.
    const std::map<std::string, Outcome> known = {
        {"depth1.bmp", A},          {"depth8.bmp", A},
        {"depth24.bmp", A},         {"header12.bmp", R},
        {"header40.bmp", A},        {"header108.bmp", A},
        {"header124.bmp", A},       {"topdown24.bmp", A},
        {"derived24.bmp", A},       {"rle8.bmp", A},
        {"jpeg24.bmp", A},          {"truncated24.bmp", R},
        {"truncatedheader.bmp", R},
    };
    replayFolder(SELVANE_BITMAP_SEEDS, known);
}
