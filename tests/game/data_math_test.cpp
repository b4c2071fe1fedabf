/*
 * Checks how large whole numbers are shortened for display and how their text is parsed. Amounts
 * arrive as decimal strings, since they can be far beyond 64 bits, and leave with one digit after
 * the point and a suffix. Text that cannot be parsed is logged and returned unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "game/data/big_number.h"
#include "game/data/math_change.h"

using game::data::MathChange;

namespace {

TEST(ShortAmounts, WholeUnitsAPointOneDigitAndTheSuffix) {
    struct Case {
        std::string amount, text;
    };
    const std::string e30 = "1" + std::string(30, '0');
    // A suffix starts only above its unit: 1000 stays whole, 1001 becomes 1.0k, and 1000000 is
    // still 1000.0k. Digits are cut, not rounded, so 999999 gives 999.9k. Past 1000.0ae the text
    // stays at 999.9ae.
    const Case cases[] = {
        {"0", "0"},
        {"1000", "1000"},
        {"1001", "1.0k"},
        {"1500", "1.5k"},
        {"12345", "12.3k"},
        {"999999", "999.9k"},
        {"1000000", "1000.0k"},
        {"1000001", "1.0m"},
        {"1234567890", "1.2b"},
        {"98765432109876", "98.7t"},
        {"1" + std::string(14, '0') + "1", "1.0aa"},
        {"25" + std::string(18, '0'), "25.0ab"},
        {"7" + std::string(26, '0') + "1", "7.0ae"},
        {e30, "1000.0ae"},
        {e30.substr(0, 30) + "1", "999.9ae"},
        {"5" + std::string(40, '0'), "999.9ae"},
        {"-5", "-5"},
        {"-123456", "-123456"},
        {"00012345", "12.3k"},
    };
    engine::log::setQuiet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(MathChange::OnChangeGlodNumber(c.amount), c.text);
    }
}

TEST(ShortAmounts, NegativeAmountsAreLoggedAndBadTextComesBackAsItIs) {
    engine::log::setQuiet(true);
    engine::log::clear();
    EXPECT_EQ(MathChange::OnChangeGlodNumber("-5"), "-5");
    // The count looks for this text inside the logged lines; the amount stands on both sides of
    // the marker.
    EXPECT_EQ(engine::log::count("-5<color=red>=====金币单次为  总数==================</color>-5"), 1u);
    EXPECT_EQ(MathChange::OnChangeGlodNumber("12k"), "12k");
    EXPECT_EQ(engine::log::count("error: MathChange: \"12k\" is not a whole number"), 1u);
}

TEST(BigNumbers, OnlyPlainDecimalDigits) {
    using game::data::ParseBigInt;
    EXPECT_EQ(ParseBigInt("010"), game::data::BigInt(10)) << "no octal";
    EXPECT_EQ(ParseBigInt(" -42 "), game::data::BigInt(-42));
    EXPECT_EQ(ParseBigInt("+7"), game::data::BigInt(7));
    // The parse result must test false for each of these, including hex, exponent and decimal
    // forms.
    for (const char* bad : {"", " ", "-", "0x10", "1e5", "1 2", "12.0"})
        EXPECT_FALSE(ParseBigInt(bad)) << bad;
}

}  // namespace
