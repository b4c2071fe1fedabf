#include "engine/utf8.h"

#include <gtest/gtest.h>

#include "engine/log.h"

TEST(Utf8, BadBytesBecomeReplacementCharactersAndGoodTextStays) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"兵 <color=#ff0000>红</color>", "兵 <color=#ff0000>红</color>"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\x80", r + r},                  // overlong NUL
        {"\xED\xA0\x80", r + r + r},          // a surrogate half
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xE5\x85", r + r},                  // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(engine::validUtf8(c.in), c.out) << c.in;
    engine::log::setQuiet(true);
    engine::log::clear();
    engine::log::error("save holds '\xFF'");
    EXPECT_EQ(engine::log::tail(1).back(), "error: save holds '" + r + "'");
}

// Script errors once quoted a NUL byte and a terminal's escape sequences raw.
TEST(Utf8, EscapedTextShowsControlsAndBadBytesAsHex) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
    } cases[] = {
        {"兵 plain", "兵 plain"},
        {"out\0.json"s, "out\\x00.json"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"a\xFF", "a\\xff"},
        {"\xC2\x9B", "\\xc2\\x9b"},  // the one-byte CSI, as UTF-8
        {"tab\there\x7F", "tab\\x09here\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::escapedText(c.in), c.out) << c.out;
}
