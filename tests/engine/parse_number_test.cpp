/*
 * Feeds parseDecimal and parseWhole with good and bad texts: the whole string has to be a plain
 * finite number, so spaces, trailing characters and overflow are refused, while underflow to zero
 * is accepted.
 */
#include "engine/parse_number.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ParseNumber, PlainDecimalsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12", true, 12},        {"-0.5", true, -0.5}, {"1e-3", true, 1e-3}, {"1e-320", true, 1e-320},
        {"", false, 0},          {"1e400", false, 0},  {"inf", false, 0},    {"nan", false, 0},
        {"0x10", false, 0},      {" 1", false, 0},     {"1 ", false, 0},     {"1.2.3", false, 0},
        {"-1e-400", true, -0.0},
    };
    for (const Case& c : cases) {
        double v = 42;
        EXPECT_EQ(engine::parseDecimal(c.text, v), c.ok) << c.text;
        // After a refusal the content of v is left unchecked.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    int32_t whole = 0;
    EXPECT_TRUE(engine::parseWhole("-7", whole));
    EXPECT_EQ(whole, -7);
    // One past the largest int32_t, 2147483647.
    EXPECT_FALSE(engine::parseWhole("2147483648", whole));
    EXPECT_FALSE(engine::parseWhole("7x", whole));
}
