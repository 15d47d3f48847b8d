// The process's side of start-up: what the operating system gives and needs before any window.
#pragma once

#include <string>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file or
// connection the program opens later takes a standard stream's number (what is printed would
// go into it). Returns a bit per stream that was closed, 1 << descriptor.
int openClosedStandardStreams();

// Tells the C allocator to keep large blocks mapped and freed memory in the process, so that the
// GL driver's big per-frame buffers are reused instead of mapped and zeroed anew every frame.
void keepLargeAllocations();

// The last part of the name the program was invoked by, for messages.
std::string invokedProgramName();
