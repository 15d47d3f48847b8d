// Encodes a screenshot as PNG with libpng into memory, then writes it atomically under a name of
// its own. No GL here.
#include "app/screenshot_file.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

#include "app/atomic_file.h"
#include "app/user_folders.h"
#include "world/message_text.h"

namespace {

// libpng reports errors by longjmp; its message is kept for the caller.
struct PngSink {
    std::string* bytes;
    char problem[200];
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->bytes->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

void keepError(png_structp png, png_const_charp message) {
    PngSink* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->problem, sizeof sink->problem, "%s", message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Only plain C data lives in this frame, so that the longjmp of an error skips no destructor.
bool encodeInto(PngSink& sink, int width, int height, png_bytep* rows, png_textp text,
                int textCount) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepError, ignoreWarning);
    if (png == nullptr) {
        std::snprintf(sink.problem, sizeof sink.problem, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_text(png, info, text, textCount);
    // A light compression: a full-screen frame stays a few megabytes and takes a fraction of the
    // time the default level does.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

std::string encodePng(const ScreenshotPicture& picture, std::string& problem) {
    problem.clear();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3) {
        problem = "the picture has no pixels";
        return "";
    }
    std::vector<png_bytep> rows(size_t(picture.height));
    // PNG rows go top first; libpng only reads through the row pointers.
    const size_t stride = size_t(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
        rows[size_t(y)] =
            const_cast<png_bytep>(picture.rgb.data() + size_t(picture.height - 1 - y) * stride);
    }
    std::vector<png_text> text(picture.text.size());
    for (size_t i = 0; i < picture.text.size(); ++i) {
        text[i] = png_text{};
        text[i].compression = PNG_TEXT_COMPRESSION_NONE;
        text[i].key = const_cast<char*>(picture.text[i].first.c_str());
        text[i].text = const_cast<char*>(picture.text[i].second.c_str());
        text[i].text_length = picture.text[i].second.size();
    }
    std::string bytes;
    PngSink sink{&bytes, ""};
    if (!encodeInto(sink, picture.width, picture.height, rows.data(), text.data(),
                    int(text.size()))) {
        problem = std::string("cannot encode PNG: ") + sink.problem;
        return "";
    }
    return bytes;
}

std::string screenshotName(const std::string& program, const std::tm& t, int attempt) {
    std::string name = program + "-" + std::to_string(t.tm_year + 1900) + "-" +
                       twoDigits(t.tm_mon + 1) + "-" + twoDigits(t.tm_mday) + "_" +
                       twoDigits(t.tm_hour) + "-" + twoDigits(t.tm_min) + "-" + twoDigits(t.tm_sec);
    if (attempt > 0) {
        name += "-" + std::to_string(attempt + 1);
    }
    return name + ".png";
}

ScreenshotSaved saveScreenshot(const ScreenshotPicture& picture, const std::string& folder,
                               const std::string& program, const std::tm& localTime) {
    if (folder.empty()) {
        return {"", "no pictures folder (HOME is not set)"};
    }
    const std::string made = makeFolders(folder);
    if (!made.empty()) {
        return {"", made};
    }
    std::string problem;
    const std::string bytes = encodePng(picture, problem);
    if (bytes.empty()) {
        return {"", problem};
    }
    // Taken names are passed over, whatever they are; a hundred in one second is no accident.
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string path = folder + "/" + screenshotName(program, localTime, attempt);
        const AtomicWrite written = writeFileAtomically(path, bytes, false);
        if (written.problem.empty()) {
            return {path, ""};
        }
        if (!written.nameTaken) {
            return {"", "cannot write in \"" + escapedText(folder) + "\": " + written.problem};
        }
    }
    return {"", "every name for this second is taken in \"" + escapedText(folder) + "\""};
}
