// Tiny file systems of a test's own, for the full-disk and read-only cases: a child process
// mounts them in a private mount namespace, so nothing outside it ever sees them, and runs the
// checks there.
#pragma once

#include <functional>
#include <initializer_list>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

struct TinyDisk {
    std::string folder; // an existing folder the disk is mounted on
    bool readOnly = false;
};

// What a child's status of 77 means: mounting is not possible here (no right to mount, or a
// chroot, whose root is no mount point).
constexpr int noPrivateMounts = 77;

// Forks; the child mounts a 16 kB disk on each folder and exits with what `checks` returns (the
// number of checks that failed). Returns the child's exit status, noPrivateMounts when it could
// not mount, or -1 when it did not exit.
inline int withTinyDisks(std::initializer_list<TinyDisk> disks,
                         const std::function<int()>& checks) {
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        bool mounted = unshare(CLONE_NEWNS) == 0 &&
                       mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        for (const TinyDisk& disk : disks) {
            unsigned long flags = 0;
            if (disk.readOnly) {
                flags = MS_RDONLY;
            }
            mounted =
                mounted && mount("tmpfs", disk.folder.c_str(), "tmpfs", flags, "size=16k") == 0;
        }
        _exit(mounted ? checks() : noPrivateMounts);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
