// Writes the seven image files the programs read, and on request a seed corpus for the bitmap
// fuzzer or the programs' icon at a size. Standalone: no GL, and nothing from the project library
// but the icon's drawing, which the programs share. Output is deterministic.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/icon_picture.h"

namespace {

constexpr float pi = 3.14159265f;

struct Rgb {
    float r, g, b; // 0 to 255
};

Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

float clamp01(float x) {
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

float smoothstep(float a, float b, float x) {
    float t = clamp01((x - a) / (b - a));
    return t * t * (3.0f - 2.0f * t);
}

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float lattice(int32_t x, int32_t y, int32_t period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return float(hash(x, y, seed) & 0xffffff) / float(0xffffff);
}

// Value noise whose lattice repeats every `period` cells, so a picture built from it tiles.
float valueNoise(float x, float y, int32_t period, uint32_t seed) {
    float fx = std::floor(x);
    float fy = std::floor(y);
    int32_t ix = int32_t(fx);
    int32_t iy = int32_t(fy);
    float tx = x - fx;
    float ty = y - fy;
    tx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    ty = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    float a = lattice(ix, iy, period, seed);
    float b = lattice(ix + 1, iy, period, seed);
    float c = lattice(ix, iy + 1, period, seed);
    float d = lattice(ix + 1, iy + 1, period, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

// Fractal sum of noise over the unit square (u, v in 0 to 1), periodic with period 1.
float fbm(float u, float v, int32_t basePeriod, int octaves, uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    int32_t period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(u * float(period), v * float(period), period, seed + o);
        norm += amplitude;
        amplitude *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

struct Image {
    int width;
    int height;
    std::vector<Rgb> pixels; // row 0 at the bottom
    Rgb& at(int x, int y) {
        return pixels[size_t(y) * width + x];
    }
};

Image makeImage(int width, int height) {
    return Image{width, height, std::vector<Rgb>(size_t(width) * height)};
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "selvane-textures: cannot write \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "selvane-textures: writing \"%s\" failed\n", path.c_str());
    }
    return ok;
}

// A bitmap file of any layout, for the pictures and the fuzzer's seeds alike.
struct BmpLayout {
    uint32_t headerBytes = 40; // 12 writes the old core header with 16-bit fields
    int32_t width = 1;
    int32_t height = 1; // negative for top-down rows
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t paletteEntries = 0;
    bool storeSizeImage = true; // false leaves biSizeImage 0, to be derived
};

std::vector<uint8_t> encodeBmp(const BmpLayout& l, const std::vector<uint8_t>& data) {
    bool core = l.headerBytes == 12;
    uint32_t paletteBytes = l.paletteEntries * (core ? 3 : 4);
    uint32_t offBits = 14 + l.headerBytes + paletteBytes;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offBits + uint32_t(data.size()));
    put16(out, 0);
    put16(out, 0);
    put32(out, offBits);
    put32(out, l.headerBytes);
    if (core) {
        put16(out, uint32_t(l.width));
        put16(out, uint32_t(l.height));
        put16(out, 1);
        put16(out, l.bitCount);
    } else {
        put32(out, uint32_t(l.width));
        put32(out, uint32_t(l.height));
        put16(out, 1);
        put16(out, l.bitCount);
        put32(out, l.compression);
        put32(out, l.storeSizeImage ? uint32_t(data.size()) : 0);
        put32(out, 2835); // 72 dots per inch
        put32(out, 2835);
        put32(out, l.paletteEntries);
        put32(out, 0);
        while (out.size() < 14 + l.headerBytes) {
            out.push_back(0);
        }
    }
    for (uint32_t i = 0; i < l.paletteEntries; ++i) {
        uint8_t grey = uint8_t(i * 255 / (l.paletteEntries > 1 ? l.paletteEntries - 1 : 1));
        out.push_back(grey);
        out.push_back(grey);
        out.push_back(grey);
        if (!core) {
            out.push_back(0);
        }
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v / 255.0f) * 255.0f));
}

bool writePicture(const std::string& path, const Image& img) {
    size_t rowBytes = (3 * size_t(img.width) + 3) & ~size_t(3);
    std::vector<uint8_t> data(rowBytes * img.height, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const Rgb& c = img.pixels[size_t(y) * img.width + x];
            uint8_t* p = &data[y * rowBytes + 3 * size_t(x)];
            p[0] = toByte(c.b);
            p[1] = toByte(c.g);
            p[2] = toByte(c.r);
        }
    }
    BmpLayout l;
    l.width = img.width;
    l.height = img.height;
    return writeFile(path, encodeBmp(l, data));
}

// Soft clouds on a sky colour; tiles, since the dome repeats it and drifts it.
Image tilingSky(int size, Rgb skyLow, Rgb skyHigh, Rgb cloudLit, Rgb cloudShade, float cover,
                uint32_t seed) {
    Image img = makeImage(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = float(x) / size;
            float v = float(y) / size;
            float tint = fbm(u, v, 2, 3, seed + 100);
            Rgb sky = mix(skyLow, skyHigh, tint);
            // Domain warping bends the noise into drifting wisps instead of blobs; the warp is
            // periodic too, so the picture still tiles.
            float wu = fbm(u, v, 2, 4, seed + 20) - 0.5f;
            float wv = fbm(u, v, 2, 4, seed + 30) - 0.5f;
            float n = fbm(u + 0.25f * wu, v + 0.25f * wv, 3, 6, seed);
            float density = smoothstep(cover, cover + 0.28f, n);
            // Thicker cloud toward the light leaves a shaded underside.
            float ahead = fbm(u + 0.25f * wu + 0.015f, v + 0.25f * wv + 0.02f, 3, 3, seed);
            float here = fbm(u + 0.25f * wu, v + 0.25f * wv, 3, 3, seed);
            float shade = clamp01(0.6f + (here - ahead) * 7.0f);
            Rgb cloud = mix(cloudShade, cloudLit, shade * 0.75f + 0.25f * (1.0f - density));
            img.at(x, y) = mix(sky, cloud, density * 0.9f);
        }
    }
    return img;
}

// The sky as the water mirrors it, laid out for sphere mapping: the zenith in the centre, the
// horizon at the rim, a few clouds between.
Image reflectionSky(int size, Rgb zenith, Rgb horizon, Rgb rim, Rgb cloudColour, float cover,
                    uint32_t seed) {
    Image img = makeImage(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size * 2.0f - 1.0f;
            float v = (y + 0.5f) / size * 2.0f - 1.0f;
            float r = std::sqrt(u * u + v * v);
            Rgb sky = mix(zenith, horizon, smoothstep(0.0f, 1.0f, r * r));
            if (r > 0.85f) {
                sky = mix(sky, rim, smoothstep(0.85f, 1.05f, r));
            }
            float n = fbm(float(x) / size, float(y) / size, 3, 5, seed);
            float density = smoothstep(cover, cover + 0.3f, n) * (1.0f - smoothstep(0.7f, 1.0f, r));
            img.at(x, y) = mix(sky, cloudColour, density * 0.8f);
        }
    }
    return img;
}

Image sand(int size, uint32_t seed) {
    Image img = makeImage(size, size);
    const Rgb light{214, 196, 150};
    const Rgb dark{168, 146, 102};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = float(x) / size;
            float v = float(y) / size;
            float warp = fbm(u, v, 3, 4, seed + 7);
            // Ripples a whole number of times across, bent by noise, so the picture tiles.
            float ripple = 0.5f + 0.5f * std::sin(2.0f * pi * (6.0f * u + 2.0f * v) + warp * 9.0f);
            float patches = fbm(u, v, 4, 5, seed);
            float grain = lattice(x, y, size, seed + 3);
            float t = 0.35f * ripple + 0.45f * patches + 0.2f * grain;
            Rgb c = mix(dark, light, t);
            float pebble = lattice(x / 3, y / 3, size / 3, seed + 11);
            if (pebble > 0.99f) {
                c = scaled(c, 0.85f);
            }
            img.at(x, y) = c;
        }
    }
    return img;
}

Image canvas(int size, uint32_t seed) {
    Image img = makeImage(size, size);
    const Rgb cloth{240, 234, 218};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = float(x) / size;
            float v = float(y) / size;
            // Warp and weft: threads over and under, a four-pixel weave.
            float warpThread = 0.5f + 0.5f * std::cos(2.0f * pi * x / 4.0f);
            float weftThread = 0.5f + 0.5f * std::cos(2.0f * pi * y / 4.0f);
            bool over = ((x / 4) + (y / 4)) % 2 == 0;
            float weave = over ? warpThread : weftThread;
            float stain = fbm(u, v, 3, 5, seed);
            float k = 0.92f + 0.07f * weave - 0.06f * smoothstep(0.5f, 0.9f, stain);
            // Sewn panel seams across the sail.
            int seam = y % 64;
            if (seam < 2) {
                k *= 0.82f;
            } else if (seam < 4) {
                k *= 1.03f;
            }
            Rgb c = scaled(cloth, k);
            c.b -= 10.0f * smoothstep(0.5f, 0.9f, stain);
            img.at(x, y) = c;
        }
    }
    return img;
}

Image wood(int size, uint32_t seed) {
    Image img = makeImage(size, size);
    const Rgb early{184, 132, 80};
    const Rgb late{120, 76, 40};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = float(x) / size;
            float v = float(y) / size;
            // Growth rings cut lengthwise: thin bands along the plank (x), bent gently by noise
            // that changes slowly along the grain; a whole number of bands keeps it tiling.
            float bend = fbm(u, v, 1, 3, seed) * 0.7f + fbm(u, v, 4, 2, seed + 9) * 0.1f;
            float rings = v * 14.0f + bend * 2.2f;
            float ring = rings - std::floor(rings);
            // Wide pale early wood, then a narrow dark band of late wood.
            float lateWood = smoothstep(0.72f, 0.86f, ring) * (1.0f - smoothstep(0.9f, 1.0f, ring));
            // Fine fibres: noise stretched far along the grain.
            float fibre = valueNoise(u * 8.0f, v * float(size) / 2.0f, 8, seed + 5);
            float tone = fbm(u, v, 2, 3, seed + 21);
            float t = 0.55f + 0.3f * tone + 0.18f * fibre - 0.65f * lateWood;
            Rgb c = mix(late, early, clamp01(t));
            // Planks joined along the grain.
            int joint = y % 128;
            if (joint == 0) {
                c = scaled(c, 0.5f);
            } else if (joint == 1) {
                c = scaled(c, 0.8f);
            }
            img.at(x, y) = c;
        }
    }
    return img;
}

bool writePictures(const std::string& dir) {
    bool ok = true;
    ok = writePicture(dir + "/niebo1nrm.bmp",
                      tilingSky(512, {62, 124, 214}, {96, 156, 232}, {255, 255, 255},
                                {178, 190, 210}, 0.48f, 1)) &&
         ok;
    ok = writePicture(dir + "/niebo1.bmp",
                      reflectionSky(256, {52, 110, 200}, {170, 205, 240}, {222, 234, 246},
                                    {250, 250, 252}, 0.55f, 2)) &&
         ok;
    ok = writePicture(dir + "/dno2.bmp", sand(512, 3)) && ok;
    ok = writePicture(dir + "/zagiel.bmp", canvas(256, 4)) && ok;
    ok = writePicture(dir + "/drewno.bmp", wood(256, 5)) && ok;
    ok = writePicture(dir + "/niebonrm.bmp",
                      tilingSky(512, {246, 168, 98}, {206, 104, 122}, {255, 232, 196},
                                {150, 92, 136}, 0.46f, 11)) &&
         ok;
    ok = writePicture(dir + "/niebo.bmp",
                      reflectionSky(256, {96, 84, 156}, {240, 150, 100}, {255, 196, 120},
                                    {255, 190, 150}, 0.55f, 7)) &&
         ok;
    return ok;
}

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) {
            crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return ~crc;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(v >> shift));
    }
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBig32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// An RGBA PNG whose zlib stream holds stored (uncompressed) blocks: valid for every reader, and
// needs no compression library for icons of a few hundred kilobytes at most, which the package's
// own compression shrinks.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgbaTopDown) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter type None
        const uint8_t* row = &rgbaTopDown[size_t(y) * width * 4];
        raw.insert(raw.end(), row, row + size_t(width) * 4);
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        put16(z, uint32_t(n));
        put16(z, uint32_t(~n & 0xffff));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last) {
            break;
        }
    }
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(z, b << 16 | a);

    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter, no interlace
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", {});
    return out;
}

// The programs' icon at one size, as the programs put it on their windows.
bool writeIcon(int size, const std::string& path) {
    return writeFile(path, encodePng(size, size, iconPixels(size)));
}

// Pixel rows of a bits-per-pixel layout, each padded to four bytes, with a simple pattern.
std::vector<uint8_t> patternRows(int32_t width, int32_t rows, uint16_t bits) {
    size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    std::vector<uint8_t> data(rowBytes * rows);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = uint8_t(i * 37 + 11);
    }
    return data;
}

// Tiny files of many kinds, good and bad, to start the fuzzer from.
bool writeSeeds(const std::string& dir) {
    struct Seed {
        std::string name;
        BmpLayout layout;
        long cut; // bytes to drop from the end, to make a truncated file
    };
    std::vector<Seed> seeds;
    const uint16_t depths[] = {1, 4, 8, 16, 24, 32};
    for (uint16_t bits : depths) {
        BmpLayout l;
        l.width = 5;
        l.height = 3;
        l.bitCount = bits;
        l.paletteEntries = bits <= 8 ? (1u << bits) : 0;
        seeds.push_back({"depth" + std::to_string(bits) + ".bmp", l, 0});
    }
    const uint32_t headers[] = {12, 40, 108, 124};
    for (uint32_t hb : headers) {
        BmpLayout l;
        l.headerBytes = hb;
        l.width = 3;
        l.height = 2;
        seeds.push_back({"header" + std::to_string(hb) + ".bmp", l, 0});
    }
    BmpLayout topDown;
    topDown.width = 3;
    topDown.height = -2;
    seeds.push_back({"topdown24.bmp", topDown, 0});
    BmpLayout derived;
    derived.width = 3;
    derived.height = 2;
    derived.storeSizeImage = false;
    seeds.push_back({"derived24.bmp", derived, 0});
    BmpLayout rle;
    rle.width = 4;
    rle.height = 2;
    rle.bitCount = 8;
    rle.compression = 1;
    rle.paletteEntries = 4;
    seeds.push_back({"rle8.bmp", rle, 0});
    BmpLayout jpeg;
    jpeg.width = 2;
    jpeg.height = 2;
    jpeg.compression = 4;
    seeds.push_back({"jpeg24.bmp", jpeg, 0});
    BmpLayout cut;
    cut.width = 4;
    cut.height = 4;
    seeds.push_back({"truncated24.bmp", cut, 7});
    seeds.push_back({"truncatedheader.bmp", cut, 50});

    std::error_code made;
    std::filesystem::create_directories(dir, made);
    bool ok = true;
    for (const Seed& s : seeds) {
        const BmpLayout& l = s.layout;
        std::vector<uint8_t> data;
        if (l.compression == 1) {
            // Two encoded runs, an end of line, two more, the end of the bitmap.
            data = {4, 1, 0, 0, 2, 2, 2, 3, 0, 1};
        } else if (l.compression == 4) {
            data = {0xff, 0xd8, 0xff, 0xd9};
        } else {
            int32_t rows = l.height < 0 ? -l.height : l.height;
            data = patternRows(l.width, rows, l.bitCount);
        }
        std::vector<uint8_t> bytes = encodeBmp(l, data);
        bytes.resize(bytes.size() - size_t(s.cut));
        ok = writeFile(dir + "/" + s.name, bytes) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        return writeSeeds(argv[2]) ? 0 : 1;
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--icon") == 0) {
        int size = 64;
        if (argc == 4) {
            char* end = nullptr;
            long asked = std::strtol(argv[2], &end, 10);
            if (end == argv[2] || *end != '\0' || asked < 16 || asked > 1024) {
                std::fprintf(stderr, "selvane-textures: icon size \"%s\" is not 16 to 1024\n",
                             argv[2]);
                return 2;
            }
            size = int(asked);
        }
        return writeIcon(size, argv[argc - 1]) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: selvane-textures OUTDIR | selvane-textures --seeds DIR | "
                             "selvane-textures --icon [SIZE] FILE.png\n");
        return 2;
    }
    return writePictures(argv[1]) ? 0 : 1;
}
