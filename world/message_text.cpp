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
