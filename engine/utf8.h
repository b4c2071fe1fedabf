#pragma once
// Text that leaves the program (log lines, state dumps) is always valid UTF-8: a damaged save or
// a mistyped file name may carry any bytes, and one stray byte must not break a JSON reader.

#include <string>
#include <string_view>

namespace engine {

// The length in bytes of the well-formed UTF-8 sequence that starts at `text[i]` (1 for ASCII), or
// 0 where none does (overlong forms, surrogates, code points past U+10FFFF, a cut-off sequence).
size_t utf8SequenceAt(std::string_view text, size_t i);
// `text` with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string_view text);
// `text` for a terminal line: well-formed UTF-8 stays, every other byte and every control
// character (C0, DEL, C1: a NUL, an escape sequence) is shown as \xNN.
std::string escapedText(std::string_view text);

}  // namespace engine
