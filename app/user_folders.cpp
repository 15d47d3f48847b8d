// Finds the configuration home and the pictures folder, makes folders, reads small files
// safely. Operating-system calls only; no GL.
#include "app/user_folders.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "world/message_text.h"

namespace {

// Each lookup tries its sources in order and takes the first absolute path, with an empty string
// meaning nothing was found. The home folder feeds configHome, which in turn tells picturesFolder
// where to look for user-dirs.dirs; the text of that file is parsed apart from the reading, in
// picturesFolderIn. makeFolders and readSmallFile report the other way round: an empty string is
// success and anything else is the reason to show.
bool absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// user-dirs.dirs is a few lines; anything much larger is not one.
constexpr size_t userDirsLimit = 16 * 1024;

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (absolute(home)) {
        return home;
    }
    const passwd* account = getpwuid(getuid());
    if (account != nullptr && absolute(account->pw_dir)) {
        return account->pw_dir;
    }
    return "";
}

std::string configHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config)) {
        return config;
    }
    const std::string home = homeFolder();
    // An empty home must not be joined, or the result would be /.config at the root.
    return home.empty() ? "" : home + "/.config";
}

std::string picturesFolderIn(const std::string& userDirsText, const std::string& home) {
    std::string found;
    size_t start = 0;
    while (start < userDirsText.size()) {
        size_t end = userDirsText.find('\n', start);
        // A last line without a newline still counts here; start then lands past the end and the
        // loop stops.
        if (end == std::string::npos) {
            end = userDirsText.size();
        }
        const std::string line = trimmed(userDirsText.substr(start, end - start));
        start = end + 1;
        const std::string key = "XDG_PICTURES_DIR=";
        // compare clamps to the line's length, so a shorter line simply differs. The key must open
        // the line with no space before the equals sign, as in shell.
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        // xdg-user-dirs writes the value in double quotes, starting with $HOME/ or a slash.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
            continue;
        }
        value = value.substr(1, value.size() - 2);
        // The shell treats these characters specially inside double quotes; nothing here evaluates
        // them, so such a line is passed over and an earlier value stands.
        if (value.find_first_of("\"\\`") != std::string::npos) {
            continue;
        }
        // The slash is part of the test so that $HOMEWORK/x is not taken for $HOME. With home
        // /home/me, $HOME/Pics becomes /home/me plus the text from position 5, /Pics.
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) {
            if (home.empty()) {
                continue;
            }
            value = home + value.substr(5);
        }
        if (absolute(value.c_str())) {
            found = value;
        }
    }
    // "$HOME/Pictures/" and "/a/b/" name the same folder as without the slash.
    while (found.size() > 1 && found.back() == '/') {
        found.pop_back();
    }
    return found;
}

std::string picturesFolder() {
    const std::string home = homeFolder();
    const std::string config = configHome();
    if (!config.empty()) {
        std::string text;
        bool absent = false;
        // Any failure to read, a missing file included, falls through to the environment without a
        // message.
        if (readSmallFile(config + "/user-dirs.dirs", userDirsLimit, text, absent).empty()) {
            const std::string named = picturesFolderIn(text, home);
            if (!named.empty()) {
                return named;
            }
        }
    }
    const char* fromEnvironment = std::getenv("XDG_PICTURES_DIR");
    if (absolute(fromEnvironment)) {
        return fromEnvironment;
    }
    return home.empty() ? "" : home + "/Pictures";
}

std::string makeFolders(const std::string& path) {
    if (path.empty()) {
        return "no folder";
    }
    // Starts at 1 to step over a leading slash, whose part would be empty. /a/b is made as /a,
    // then /a/b.
    size_t at = 1;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string part = path.substr(0, slash);
        at = slash + 1;
        if (mkdir(part.c_str(), 0700) == 0) {
            continue;
        }
        // Saved at once, since stat and the string work below may change errno.
        const int error = errno;
        struct stat existing {};
        // stat follows links, so a link to a folder is accepted as one.
        if (error == EEXIST && stat(part.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
            continue;
        }
        if (error == EEXIST) {
            return "\"" + escapedText(part) + "\" is not a folder";
        }
        return "cannot make \"" + escapedText(part) + "\": " + std::strerror(error);
    }
    return "";
}

std::string readSmallFile(const std::string& path, size_t limit, std::string& bytes, bool& absent) {
    bytes.clear();
    absent = false;
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means a part of the way is not a folder, so nothing can be at the path. The
        // reason is returned as well, so a caller that accepts a missing file looks at `absent`
        // first.
        absent = error == ENOENT || error == ENOTDIR;
        return std::strerror(error);
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return std::strerror(error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return S_ISDIR(info.st_mode)    ? "it is a folder"
               : S_ISFIFO(info.st_mode) ? "it is a FIFO, not a regular file"
               : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)
                   ? "it is a device, not a regular file"
                   : "it is not a regular file";
    }
    if (uint64_t(info.st_size) > limit) {
        close(fd);
        return "it is larger than " + std::to_string(limit) + " bytes";
    }
    // The size is checked again while reading: the file may grow in between.
    char buffer[4096];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            close(fd);
            bytes.clear();
            return std::strerror(error);
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, size_t(got));
        // The text held stays within the limit plus one buffer however fast the file grows, and a
        // refusal leaves the caller no partial text.
        if (bytes.size() > limit) {
            close(fd);
            bytes.clear();
            return "it is larger than " + std::to_string(limit) + " bytes";
        }
    }
    close(fd);
    return "";
}
