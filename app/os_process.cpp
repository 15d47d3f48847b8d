// The process's side of start-up, on Linux: the standard streams, the allocator, the name.
#include "app/os_process.h"

#include <cerrno>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

void keepLargeAllocations() {
    // The largest mmap threshold the allocator accepts on 64-bit systems; a frame's colour
    // buffer at 1920 x 1080 (8 MB) stays below it.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

int openClosedStandardStreams() {
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            closed |= 1 << fd;
        }
    }
    // open() takes the lowest free number, so the closed ones are filled in order. Without a
    // /dev/null (a bare chroot) the program goes on as it can.
    for (int fd = 0; fd <= 2; ++fd) {
        if ((closed & (1 << fd)) != 0) {
            const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened > 2) {
                close(opened);
            }
        }
    }
    return closed;
}

std::string invokedProgramName() {
    return program_invocation_short_name;
}
