// The requests before a platform fills them in.
#include "app/platform.h"

#include <cstdlib>

PlatformRequests platform{[] {}, [] {}, [](int status) { std::exit(status); }, [] {},
                          [] { return WindowState{false, 0, 0, 0, 0, false}; }};
