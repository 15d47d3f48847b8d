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

inline PngRead readPng(const std::string& path) {
    PngRead result;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return result;
    }
    // Declared before the setjmp, so that an error's longjmp skips no destructor.
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        result.ok = false;
        return result;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return result;
    }
    result.rgb.resize(size_t(width) * size_t(height) * 3);
    rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[size_t(y)] = result.rgb.data() + size_t(y) * size_t(width) * 3;
    }
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_textp text = nullptr;
    const int count = png_get_text(png, info, &text, nullptr);
    for (int i = 0; i < count; ++i) {
        result.text[text[i].key] = std::string(text[i].text, text[i].text_length);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    result.width = width;
    result.height = height;
    result.ok = true;
    return result;
}
