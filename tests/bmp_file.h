// Bitmap files written by the tests themselves, field by field, so each test can bend one field.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A bitmap file laid out field by field.
struct Bmp {
    std::string type = "BM";
    int64_t offBits = -1; // -1: right after the headers, which are always 54 bytes
    uint32_t headerBytes = 40;
    int32_t width = 3;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    int64_t sizeImage = -1; // -1: the pixel bytes written
    std::vector<uint8_t> pixels;
    size_t cut = 0; // bytes dropped from the end
};

inline void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

inline std::vector<uint8_t> encode(const Bmp& b) {
    std::vector<uint8_t> out(b.type.begin(), b.type.end());
    uint32_t offBits = b.offBits < 0 ? 14 + b.headerBytes : uint32_t(b.offBits);
    put(out, uint32_t(offBits + b.pixels.size()), 4);
    put(out, 0, 4);
    put(out, offBits, 4);
    put(out, b.headerBytes, 4);
    put(out, uint32_t(b.width), 4);
    put(out, uint32_t(b.height), 4);
    put(out, 1, 2);
    put(out, b.bitCount, 2);
    put(out, b.compression, 4);
    put(out, b.sizeImage < 0 ? uint32_t(b.pixels.size()) : uint32_t(b.sizeImage), 4);
    out.insert(out.end(), 16, 0); // densities and palette counts, unused
    out.insert(out.end(), b.pixels.begin(), b.pixels.end());
    out.resize(out.size() - b.cut);
    return out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
