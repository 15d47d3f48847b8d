// Where the programs find their image files: the working folder first, then the data folder
// installed with the program. Plain code; no GL here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/bitmap.h"

// The data folder of a program whose executable is at `executable`: the folder
// `dataFromExecutable` names relative to the executable's folder ("../share/selvane" for the
// usual install), when that folder exists, so that an installed program finds its images
// wherever its prefix was moved; otherwise the executable's own folder, where a build tree
// keeps the images next to the programs. Empty when `executable` is empty.
std::string imageDataFolder(const std::string& executable, const std::string& dataFromExecutable);

// The data folder of the running program, found once from /proc/self/exe; empty when the
// executable cannot be found.
const std::string& runningImageDataFolder();

// True when a read failed because nothing is at that path: the only failure after which the
// next place is tried.
bool imageAbsent(const BitmapStatus& status);

// The outcome of looking for one image.
struct ImageRead {
    std::optional<std::vector<uint8_t>> pixels; // the raw pixel data; empty on failure
    std::string path;                           // the file read, or the last one tried
    std::vector<std::string> tried;             // every path tried, in order
    BitmapStatus status;                        // of the last file tried
};

// Reads the image file `name` from the working folder; only when it is absent there, and the
// name is a bare file name, from `dataFolder` (skipped when empty or the working folder
// itself). A file that is in the working folder but cannot be used is never replaced by the
// installed one. Prints nothing.
ImageRead readImageFile(const std::string& name, const std::string& dataFolder, BitmapInfo& info);

// The line written on standard error when an image is in none of the places tried, without the
// line break: `selvane: cannot open "dno2.bmp": No such file or directory (looked in the working
// folder /home/ann and in /usr/share/selvane)`.
std::string missingImageLine(const char* program, const std::string& name, const ImageRead& read);
