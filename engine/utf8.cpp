/*
 * Measures UTF-8 sequences strictly and uses that to clean text for output, keeping no state
 * between calls. Both text functions walk their input by the length the measuring function
 * returns. Where it returns 0 they consume one byte, so the walk still moves forward: one writes a
 * replacement character, the other a hex escape.
 */
#include "engine/utf8.h"

#include <algorithm>

namespace engine {

// `i` must be below `s.size()`: the first byte is read before any bounds check.
size_t utf8SequenceAt(std::string_view s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = at(i);
    if (b < 0x80) return 1;
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        // E0 80..9F would be an overlong form of a code point below U+0800.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below: E2 82 at the end of the text needs a third byte, so it
    // yields 0.
    if (i + len > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return len;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A run of plain ASCII (most of any line) is taken whole.
        size_t plain = i;
        while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80) ++plain;
        if (plain > i) {
            out.append(text.substr(i, plain - i));
            i = plain;
            continue;
        }
        size_t n = utf8SequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so good text right after the damage survives: E2 82 41
            // gives two U+FFFD, then "A".
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string escapedText(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8SequenceAt(text, i);
        const auto b = static_cast<unsigned char>(text[i]);
        // C1 controls are two bytes, C2 80 to C2 9F; U+0085 comes out as \xc2\x85.
        const bool control = (n == 1 && (b < 0x20 || b == 0x7F)) ||
                             (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (n == 0 || control) {
            for (size_t k = 0; k < std::max<size_t>(n, 1); ++k)
                escape(static_cast<unsigned char>(text[i + k]));
            i += std::max<size_t>(n, 1);
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
