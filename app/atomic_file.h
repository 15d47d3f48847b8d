// Writing a file so that it appears whole or not at all: the bytes go to a temporary file in the
// same folder, which is synced and then renamed to its name. Operating-system calls; no GL.
#pragma once

#include <string>

struct AtomicWrite {
    std::string problem; // "" when the file was written; otherwise why not, for a message
    bool nameTaken;      // the name was already taken and `replace` was false
};

// Writes `bytes` as the file `path`, replacing a file there when `replace` is true and never
// touching what is there otherwise (whatever it is: a file, a folder, a FIFO). On every failure
// the temporary file is removed, so nothing partial is left.
AtomicWrite writeFileAtomically(const std::string& path, const std::string& bytes, bool replace);
