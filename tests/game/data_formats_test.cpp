/*
 * Pins down the text formats inside the configuration records: a pair of hit points and attack,
 * and a comma-separated list that gives a unit type for each spawn point. Valid text is compared
 * with the parsed values, and malformed text must raise a ContentError that starts with the place
 * given by the caller. The last test goes through whole records, where the unit type chooses the
 * property to parse and the record supplies that place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content_error.h"
#include "game/data/formats.h"

using namespace game::data;

namespace {

// Blanks around a number are accepted and further elements are dropped, so "80,12,5" gives 80 and
// 12.
TEST(StatPair, ReadsHitPointsThenAttackAndIgnoresTheRest) {
    struct Case {
        const char* text;
        float blood, attack;
    };
    const Case cases[] = {
        {"120,15", 120, 15},   {"80,12,5", 80, 12}, {"62.5,9.75", 62.5f, 9.75f},
        {" 100 , 8 ", 100, 8}, {"-5,0", -5, 0},  // the format allows it; the content check refuses it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UnitStats s = ParseStatPair(c.text);
        EXPECT_FLOAT_EQ(s.blood, c.blood);
        EXPECT_FLOAT_EQ(s.attack, c.attack);
    }
}

TEST(StatPair, MalformedPairsAreContentErrorsNamingTheField) {
    // Besides missing parts and stray characters, the list holds numbers a float parser might
    // take: infinity, not-a-number and 1e400, which is beyond the range of a double.
    for (const char* bad :
         {"", "120", "120,", ",15", "12o,15", "120;15", "inf,3", "nan,3", "1e400,2", "12,5 5"}) {
        SCOPED_TRACE(bad);
        try {
            ParseStatPair(bad, "Configs/LevelBase: Level 3: BuBing");
            // Reached only if the parser did not throw; without it, accepted bad text would pass
            // the test.
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            // rfind with start 0 can match only at the beginning, so this is a starts-with check.
            EXPECT_EQ(std::string(e.what()).rfind("Configs/LevelBase: Level 3: BuBing: ", 0), 0u) << e.what();
        }
    }
}

// The result has exactly as many elements as there are points. Values below 1 become 0 and missing
// ones are filled with 0: "1,0,-1,3" on 6 points gives 1, 0, 0, 3, 0, 0.
TEST(Layout, OneUnitTypePerSpawnPoint) {
    struct Case {
        const char* text;
        size_t points;
        std::vector<int32_t> placed;
    };
    const Case cases[] = {
        {"1,0,-1,3", 6, {1, 0, 0, 3, 0, 0}},
        {"0,1,1,0,2,4", 6, {0, 1, 1, 0, 2, 4}},
        {" 2 , +3", 3, {2, 3, 0}},
        {"-7", 2, {0, 0}},
        {"4,4,0,0,-2,0", 2, {4, 4}},  // elements past the last point may be below 1
        {"\t1\t", 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLayout(c.text, c.points), c.placed);
    }
    // The raw reader keeps the -1 and adds no padding; both belong to ParseLayout.
    EXPECT_EQ(ParseLayoutValues("1,0,-1,3"), (std::vector<int32_t>{1, 0, -1, 3}));
}

TEST(Layout, MalformedLayoutsAreContentErrors) {
    struct Case {
        const char* text;
        size_t points;
        const char* why;
    };
    // Element numbers in the messages count from 0. In "0,0,1" with 2 points, element 2 is past
    // the end and places a unit, so it is refused rather than dropped.
    const Case cases[] = {
        {"1,,2", 6, "element 1 is empty"},
        {"1,2,", 6, "element 2 is empty"},
        {",1", 6, "element 0 is empty"},
        {"", 6, "element 0 is empty"},
        {"1, ,2", 6, "element 1 is empty"},
        {"1,5", 6, "element 1 is 5"},
        {"1,x", 6, "\"x\" is not a whole number"},
        {"1,2.0", 6, "is not a whole number"},
        {"1,+", 6, "is not a whole number"},
        {"1 2", 6, "is not a whole number"},
        {"99999999999", 6, "is not a whole number"},
        {"0,0,1", 2, "element 2 places a soldier but the battlefield has only 2 spawn points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseLayout(c.text, c.points, "Configs/LevelBase: Level 9: AllPos");
            ADD_FAILURE() << "accepted";
        } catch (const engine::ContentError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind("Configs/LevelBase: Level 9: AllPos: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.why), std::string::npos) << what;
        }
    }
}

// Only the requested property is parsed: the broken PaoBing text does not disturb types 1 to 3 and
// fails when type 4 is asked for. Type 5 belongs to no property and throws too.
TEST(RecordFormats, EachUnitTypeReadsItsOwnPropertyOfTheRecord) {
    LevelBase level;
    level.Level = 4;
    level.BuBing = "100,10";
    level.GongJianShou = "60,9";
    level.DunPai = "200,6";
    level.PaoBing = "80,broken";
    level.AllPos = "3,0,2";
    EXPECT_FLOAT_EQ(LevelStats(level, 1).blood, 100);
    EXPECT_FLOAT_EQ(LevelStats(level, 2).attack, 9);
    EXPECT_FLOAT_EQ(LevelStats(level, 3).blood, 200);
    EXPECT_THROW(LevelStats(level, 5), engine::ContentError);
    try {
        LevelStats(level, 4);
        ADD_FAILURE() << "accepted";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Configs/LevelBase: Level 4: PaoBing: ", 0), 0u) << e.what();
    }
    // Three elements on 4 points: the last point is filled with 0.
    EXPECT_EQ(LevelLayout(level, 4), (std::vector<int32_t>{3, 0, 2, 0}));

    PlayerUpBase row;
    row.TNumber = 7;
    row.DunPai = "252,8.4";
    EXPECT_FLOAT_EQ(UpgradeStats(row, 3).attack, 8.4f);
    EXPECT_THROW(UpgradeStats(row, 1), engine::ContentError) << "an empty pair is malformed";
    EXPECT_STREQ(StatPairKey(2), "GongJianShou");
    // A number that is no unit type gives a null key, so callers must check before using it as
    // text.
    EXPECT_EQ(StatPairKey(0), nullptr);
}

}  // namespace
