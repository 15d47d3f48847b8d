// Escapes text echoed back in console messages; no I/O here.
#include "world/message_text.h"

#include <cstdio>

namespace {

void appendHex(std::string& out, unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

} // namespace

std::string escapedText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            appendHex(out, c);
            continue;
        }
        // A C1 control in UTF-8 is 0xc2 followed by 0x80 to 0x9f; some terminals act on it.
        const unsigned char next =
            i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
            appendHex(out, c);
            appendHex(out, next);
            ++i;
            continue;
        }
        out += char(c);
    }
    return out;
}

namespace {

// The number of bytes of the UTF-8 sequence that starts at `at`, or 1 when none does.
size_t sequenceLength(const std::string& text, size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 1;
    if (c < 0xc2 || c > 0xf4 || at + length > text.size()) {
        return 1;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

size_t characterCut(const std::string& text, size_t maxBytes) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = at + sequenceLength(text, at);
        if (next > maxBytes) {
            break;
        }
        at = next;
    }
    return at;
}

std::string escapedTextCut(const std::string& text, size_t maxColumns) {
    std::string whole = escapedText(text);
    if (whole.size() <= maxColumns) {
        return whole;
    }
    const std::string ellipsis = "...";
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceLength(text, at);
        // Escaped one character at a time, as escapedText escapes the whole: a C1 control is
        // one two-byte character.
        const std::string escaped = escapedText(text.substr(at, length));
        if (out.size() + escaped.size() + ellipsis.size() > maxColumns) {
            break;
        }
        out += escaped;
        at += length;
    }
    return out + ellipsis;
}
