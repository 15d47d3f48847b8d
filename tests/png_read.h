// Reads a PNG file back with libpng for the screenshot tests: its size, RGB pixels (rows top
// first) and text chunks.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <png.h>
#include <string>
#include <vector>

struct PngRead {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows top first
    std::map<std::string, std::string> text;
};

namespace pngread {

// Where libpng's reading puts what it finds; the caller owns the memory.
struct Into {
    PngRead* result;
    std::vector<png_bytep>* rows;
};

// Sizes the picture and points the rows into it. Not inlined: its C++ locals stay out of the
// frame that holds the setjmp.
[[gnu::noinline]] inline void makeRows(Into into, int width, int height) {
    into.result->width = width;
    into.result->height = height;
    into.result->rgb.resize(size_t(width) * size_t(height) * 3);
    into.rows->resize(size_t(height));
    for (int y = 0; y < height; ++y) {
        (*into.rows)[size_t(y)] = into.result->rgb.data() + size_t(y) * size_t(width) * 3;
    }
}

[[gnu::noinline]] inline void keepText(Into into, png_textp text, int count) {
    for (int i = 0; i < count; ++i) {
        into.result->text[text[i].key] = std::string(text[i].text, text[i].text_length);
    }
}

// Only plain C data lives in this frame, so that the longjmp of an error skips no destructor
// and clobbers nothing.
inline bool readInto(FILE* file, Into into) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    makeRows(into, width, height);
    png_read_image(png, into.rows->data());
    png_read_end(png, info);
    png_textp text = nullptr;
    const int count = png_get_text(png, info, &text, nullptr);
    keepText(into, text, count);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace pngread

inline PngRead readPng(const std::string& path) {
    PngRead result;
    std::vector<png_bytep> rows;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return result;
    }
    result.ok = pngread::readInto(file, {&result, &rows});
    std::fclose(file);
    return result;
}
