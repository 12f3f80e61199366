/*
 * Walks text one UTF-8 sequence at a time to check, escape or repair it. A single decoder decides
 * what is valid, and the three public functions differ only in what they do with a byte it
 * rejects: escape it, report failure or substitute U+FFFD. After a rejection the walk moves on by
 * one byte, so a valid character right after a bad byte is still found.
 */
#include "engine/base/Text.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// The length of the valid UTF-8 sequence starting at text[i] and its code point, or 0 when
// the byte there does not start one.
std::size_t sequenceAt(std::string_view text, std::size_t i, uint32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        code = b;
        return 1;
    }
    std::size_t n;
    uint32_t min;
    // 0xc0 and 0xc1 are left out because they could only start overlong forms, and leads above
    // 0xf4 would pass U+10FFFF.
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2, min = 0x80, code = b & 0x1f;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3, min = 0x800, code = b & 0x0f;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4, min = 0x10000, code = b & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        code = (code << 6) | (byte(i + k) & 0x3f);
    }
    // The lead byte alone cannot rule these out: e0 80 80 has the right shape but decodes to 0,
    // below the three-byte minimum of 0x800.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return n;
}

void appendHex(std::string& out, const char* form, uint32_t value) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, form, static_cast<unsigned>(value));
    out += buffer;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const std::size_t n = sequenceAt(text, i, code);
        if (n == 0) {
            appendHex(out, "\\x%02x", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        switch (code) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            // Escaping the backslash keeps a literal \n in the input distinct from an escaped line
            // break.
            case '\\':
            case '\'':
            case '"':
                out += '\\';
                out += static_cast<char>(code);
                break;
            default:
                if (code < 0x20 || code == 0x7f)
                    appendHex(out, "\\x%02x", code);
                else if ((code >= 0x80 && code <= 0x9f) || code == 0x2028 || code == 0x2029)
                    appendHex(out, "\\u%04x", code);
                else
                    out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const std::size_t n = sequenceAt(text, i, code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    if (isValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const std::size_t n = sequenceAt(text, i, code);
        if (n == 0) {
            // One replacement per bad byte, so a cut-off e2 82 yields two and each grows from one
            // byte to three.
            out += "\xef\xbf\xbd";  // U+FFFD
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
