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
