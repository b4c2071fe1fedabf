/*
 * Checks the command-line parser, which returns the options together with an error text that is
 * empty on success. Good lines are compared field by field; bad ones must produce an error that
 * mentions the option at fault.
 */
#include "app/options.h"

#include <gtest/gtest.h>

using app::Options;
using app::parseOptions;

TEST(Options, GoodLinesAreRead) {
    auto r = parseOptions({"--headless", "--prefs", "p.json", "--seed", "42", "--step", "0.02", "--seconds",
                           "3", "--script", "s.txt", "--window", "720x1600", "--stats", "--verbose", "--ads",
                           "fill=0.5,init=fail"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.mode, Options::Mode::Headless);
    EXPECT_EQ(r.options.prefs, "p.json");
    EXPECT_EQ(r.options.seed, 42u);
    // 0.02 has no exact binary form, hence the tolerant comparison; the 3 seconds below are exact.
    EXPECT_FLOAT_EQ(r.options.step, 0.02f);
    EXPECT_EQ(r.options.seconds, 3.0);
    EXPECT_EQ(r.options.width, 720);
    EXPECT_EQ(r.options.height, 1600);
    EXPECT_TRUE(r.options.stats);
    EXPECT_TRUE(r.options.verbose);
    EXPECT_FALSE(parseOptions({}).options.verbose);
    EXPECT_DOUBLE_EQ(r.options.ads.fill, 0.5);
    EXPECT_TRUE(r.options.ads.initFails);
}

TEST(Options, SubCommandsTakeTheRestButTheAssetsFolderStaysGlobal) {
    // The assets folder is given on both sides of the sub-command: the later one wins, and it is
    // taken out of the arguments handed on, which keep their order.
    auto r = parseOptions({"--assets", "a", "battle", "--level", "3", "--blue", "1@0,-5", "--assets", "b"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.command, "battle");
    EXPECT_EQ(r.options.assets, "b");
    EXPECT_EQ(r.options.commandArgs, (std::vector<std::string>{"--level", "3", "--blue", "1@0,-5"}));
}

// A row may fail for its form as well as its size: 0x1p-4 is 0.0625, which lies between the
// accepted 0.02 and the refused 2. An option that ends the line without its value is refused too.
TEST(Options, BadLinesNameWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed"}, "--seed"},
        {{"--step", "0"}, "--step"},
        {{"--step", "2"}, "--step"},
        {{"--step", "1e-9"}, "--step"},  // a second of game time would be 10^9 frames
        {{"--step", "1e300"}, "--step"},
        {{"--step", "0x1p-4"}, "--step"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--window", "540"}, "--window"},
        {{"--window", "10x10"}, "--window"},
        {{"--headless", "--offscreen"}, "exclude"},
        {{"--ads", "fill=2"}, "--ads: bad network setting 'fill=2'"},
        {{"--ads"}, "--ads needs"},
    };
    for (const auto& c : cases) {
        auto r = parseOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}
