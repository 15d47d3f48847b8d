// The X display looked at once before the toolkit opens it, so that a display that cannot be
// used gets a message naming it and the reason, not the toolkit's.
#pragma once

#include <string>

// Opens the display (`name`, or DISPLAY when no name is given), checks that it has GLX, and
// closes it again. Returns "" when it can be used; otherwise the line to print, naming the
// display and the reason (without a newline). `program` is the name for messages.
std::string displayProblem(const std::string& program, bool nameGiven, const std::string& name);
