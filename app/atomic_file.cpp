// Temporary file, full write, fsync, then rename (or a link that refuses a taken name), with
// the temporary file removed on every failure.
#include "app/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const std::string& bytes, int& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

// Gives the finished temporary file its name. Without replacing, the name must not be taken by
// anything (a file, a folder, a FIFO): the kernel's no-replace rename checks that in one step;
// where a file system lacks it, a hard link refuses a taken name too; where it has neither
// (FAT), the name is looked at first, which leaves a moment's race with another writer.
int publish(const std::string& temporary, const std::string& path, bool replace) {
    if (replace) {
        return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (link(temporary.c_str(), path.c_str()) == 0) {
        unlink(temporary.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS) {
        return errno;
    }
    struct stat taken {};
    if (lstat(path.c_str(), &taken) == 0) {
        return EEXIST;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

} // namespace

AtomicWrite writeFileAtomically(const std::string& path, const std::string& bytes, bool replace) {
    // A hidden name in the same folder, so that the rename stays on one file system and a file
    // manager showing the folder does not show the half-written file as a picture.
    std::string pattern = folderOf(path) + "/." + baseOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return {std::strerror(errno), false};
    }
    const std::string temporary = name.data();
    int error = 0;
    bool ok = writeAll(fd, bytes, error);
    // 0644 less the umask, as a file a program creates gets; mkostemp made it 0600.
    const mode_t mask = umask(0);
    umask(mask);
    if (ok && fchmod(fd, 0644 & ~mask) != 0) {
        error = errno;
        ok = false;
    }
    // The data reaches the disk before the name does, so a crash never leaves an empty file
    // under the real name.
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok) {
        error = publish(temporary, path, replace);
        ok = error == 0;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return {std::strerror(error), !replace && error == EEXIST};
    }
    return {"", false};
}
