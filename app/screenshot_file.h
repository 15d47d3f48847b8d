// A screenshot as a file: the frame's pixels as PNG with the text that says which world it
// shows, named by date and time in the user's pictures folder, written whole or not at all.
// Plain code (libpng); no GL, and safe to run on a thread of its own.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// One taken frame and what it records.
struct ScreenshotPicture {
    int width = 0;            // pixels
    int height = 0;           // pixels
    std::vector<uint8_t> rgb; // width * height * 3 bytes, rows bottom first as GL reads them
    // PNG text chunks, keyword and text, in order: Software, Seed, Camera, Tick, Creation Time.
    std::vector<std::pair<std::string, std::string>> text;
};

// The PNG file's bytes (8-bit RGB, the text as uncompressed tEXt chunks); "" and `problem` set
// when libpng fails.
std::string encodePng(const ScreenshotPicture& picture, std::string& problem);

// The file name for a screenshot of `program` at `localTime`, the `attempt`-th try (0 first):
// "selvane-2026-12-19_05-48-07.png", then "...-2.png" and so on, so nothing is overwritten.
std::string screenshotName(const std::string& program, const std::tm& localTime, int attempt);

// What writing a screenshot gave: the file's path, or why there is none.
struct ScreenshotSaved {
    std::string path;    // when saved
    std::string problem; // when not: one short reason
};

// Encodes the picture and writes it into `folder` (made when missing) under the first free name;
// on any failure nothing partial is left.
ScreenshotSaved saveScreenshot(const ScreenshotPicture& picture, const std::string& folder,
                               const std::string& program, const std::tm& localTime);
