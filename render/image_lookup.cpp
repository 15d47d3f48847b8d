// Finds each image file in the working folder or in the program's data folder; no GL here.
#include "render/image_lookup.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef SELVANE_DATA_FROM_EXECUTABLE
#define SELVANE_DATA_FROM_EXECUTABLE "../share/selvane"
#endif

namespace fs = std::filesystem;

std::string imageDataFolder(const std::string& executable, const std::string& dataFromExecutable) {
    if (executable.empty()) {
        return {};
    }
    fs::path folder = fs::path(executable).parent_path();
    fs::path installed = (folder / dataFromExecutable).lexically_normal();
    std::error_code ec;
    if (!dataFromExecutable.empty() && fs::is_directory(installed, ec)) {
        return installed.string();
    }
    return folder.string();
}

const std::string& runningImageDataFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        fs::path executable = fs::read_symlink("/proc/self/exe", ec);
        return imageDataFolder(ec ? std::string() : executable.string(),
                               SELVANE_DATA_FROM_EXECUTABLE);
    }();
    return folder;
}

bool imageAbsent(const BitmapStatus& status) {
    // ENOTDIR too: a part of the path that is a file means that nothing is at the path. Any
    // other failure to open (EACCES above all) leaves open whether the user put a file there,
    // so it is reported, not passed over.
    return status.error == BitmapError::CannotOpen &&
           (status.systemError == ENOENT || status.systemError == ENOTDIR);
}

ImageRead readImageFile(const std::string& name, const std::string& dataFolder, BitmapInfo& info) {
    ImageRead read;
    std::vector<std::string> places{name};
    std::error_code ec;
    bool bareName = name.find('/') == std::string::npos;
    if (bareName && !dataFolder.empty() && !fs::equivalent(".", dataFolder, ec)) {
        places.push_back((fs::path(dataFolder) / name).string());
    }
    for (const std::string& place : places) {
        read.tried.push_back(place);
        read.path = place;
        read.pixels = readBitmapFile(place, info, &read.status);
        if (read.pixels || !imageAbsent(read.status)) {
            break;
        }
    }
    return read;
}

std::string missingImageLine(const char* program, const std::string& name, const ImageRead& read) {
    std::string line = std::string(program) + ": cannot open \"" + name +
                       "\": " + std::strerror(read.status.systemError) + " (looked in ";
    for (size_t i = 0; i < read.tried.size(); ++i) {
        if (i > 0) {
            line += i + 1 == read.tried.size() ? " and in " : ", in ";
        }
        fs::path place(read.tried[i]);
        if (place.is_relative()) {
            std::error_code ec;
            fs::path here = fs::current_path(ec);
            line += ec ? std::string("the working folder") : "the working folder " + here.string();
            if (place.has_parent_path()) {
                line += "/" + place.parent_path().string();
            }
        } else {
            line += place.parent_path().string();
        }
    }
    return line + ")";
}
