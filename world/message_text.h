// Text from outside the program (the environment, the command line) made safe to echo in a
// one-line console message. Plain code.
#pragma once

#include <string>

// The text as a C string literal's contents: backslash, double quote and control characters
// (\n, \t, \x1b, and the C1 controls U+0080 to U+009F) escaped, so that the message stays one
// line and no escape sequence reaches the terminal. Other bytes, UTF-8 included, pass as they are.
std::string escapedText(const std::string& text);

// The length of the longest start of `text` of at most `maxBytes` bytes that ends on a character
// boundary: never inside a UTF-8 sequence (bytes that are not UTF-8 count as one character each).
size_t characterCut(const std::string& text, size_t maxBytes);

// The text escaped as escapedText does, cut on a character boundary to at most `maxColumns`
// bytes of escaped text; "..." follows when anything was cut off.
std::string escapedTextCut(const std::string& text, size_t maxColumns);
