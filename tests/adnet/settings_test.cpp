/*
 * Checks the parser that reads comma-separated key=value pairs into the ad network's settings: a
 * good line sets the fields it names, and a bad one returns false, names the faulty pair and
 * leaves the settings untouched.
 */
#include "adnet/settings.h"

#include <gtest/gtest.h>

using adnet::NetworkSettings;

TEST(NetworkSettings, GoodLinesSetWhatTheyName) {
    NetworkSettings s;
    std::string error;
    ASSERT_TRUE(adnet::parseNetworkSettings("fill=0.5,load=2,init=fail,length=3", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.5);
    // A single number sets both bounds; the range form further down sets them apart, to 0.5 and 4.
    EXPECT_DOUBLE_EQ(s.loadMin, 2);
    EXPECT_DOUBLE_EQ(s.loadMax, 2);
    EXPECT_TRUE(s.initFails);
    EXPECT_DOUBLE_EQ(s.length, 3);
    // A full-screen advert shorter than its skip delay offers the close at its end.
    EXPECT_DOUBLE_EQ(s.skipAt(), 3);

    NetworkSettings r;
    // Read before parsing, to show that the 0 below comes from the line and not from the default.
    EXPECT_DOUBLE_EQ(r.fullScreenCap, 60);
    ASSERT_TRUE(adnet::parseNetworkSettings("load=0.5-4,seed=9,init=ok,cap=0", r, error)) << error;
    EXPECT_DOUBLE_EQ(r.fullScreenCap, 0);
    EXPECT_DOUBLE_EQ(r.loadMin, 0.5);
    EXPECT_DOUBLE_EQ(r.loadMax, 4);
    EXPECT_EQ(r.seed, 9u);
    EXPECT_FALSE(r.initFails);
    // The default length is not shorter than the skip delay, so the delay of 5 s stands.
    EXPECT_DOUBLE_EQ(r.skipAt(), 5);

    NetworkSettings f;
    ASSERT_TRUE(adnet::parseNetworkSettings("load=fail", f, error));
    EXPECT_TRUE(f.loadFails);
}

TEST(NetworkSettings, ABadPairIsNamedAndChangesNothing) {
    struct Case {
        const char* text;
        const char* named;
    };
    const Case cases[] = {
        {"fill=2", "'fill=2'"},
        {"fill=-0.1", "'fill=-0.1'"},
        {"fill=abc", "'fill=abc'"},
        {"load=3-1", "'load=3-1'"},
        {"load=", "'load='"},
        {"init=maybe", "'init=maybe'"},
        {"length=0", "'length=0'"},
        {"length=1e9", "'length=1e9'"},
        {"colour=red", "unknown key"},
        {"fill=1,", "''"},
        {"fill", "'fill'"},
        {"", "empty"},
        {"seed=-1", "'seed=-1'"},
        {"load=nan", "'load=nan'"},
        {"cap=-1", "'cap=-1'"},
    };
    for (const Case& c : cases) {
        NetworkSettings s;
        // No row sets this value, so a partly applied line would show: "fill=1," starts with a
        // good pair, yet its empty second pair must leave 0.25 in place.
        s.fill = 0.25;
        std::string error;
        EXPECT_FALSE(adnet::parseNetworkSettings(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " -> " << error;
        EXPECT_DOUBLE_EQ(s.fill, 0.25) << c.text;
    }
}
