// Player texts: the string table's lookups, a stage's texts following its language and its larger-text
// factor at once (shown or not), and texts that shrink to fit their box.
#include "uikit/strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "engine/world.h"
#include "support/temp_dir.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"

using namespace uikit;

namespace {

// Builds a shared table from an inline map, passing the language string for both of the
// constructor's first two arguments. The map is taken by value and moved on, so each call hands
// over its own texts.
std::shared_ptr<const StringTable> table(const char* language,
                                         std::map<std::string, std::string, std::less<>> t) {
    return std::make_shared<StringTable>(language, language, std::move(t));
}

// Each row formats one key against the same table. Placeholders are matched by number, not by
// position: "{1}/{0}" with the arguments a and b gives "b/a".
TEST(StringTable, FillsPlaceholdersAndShowsAMissingKeyAsItself) {
    auto zh =
        table("zh", {{"level", "第{0}关"}, {"tip", "小提示：{0}"}, {"tips.1", "多升级"}, {"two", "{1}/{0}"}});
    struct Case {
        const char* key;
        std::vector<std::string> args;
        const char* shown;
    };
    const Case cases[] = {
        {"level", {"7"}, "第7关"},
        {"two", {"a", "b"}, "b/a"},
        {"level", {}, "第关"},                     // an argument not given shows as nothing
        {"tip", {"@tips.1"}, "小提示：多升级"},    // an argument that names a key shows its text
        {"tip", {"@nothing"}, "小提示：nothing"},  // a missing key shows as itself, nested too
        {"absent", {"1"}, "absent"},
    };
    for (const Case& c : cases) EXPECT_EQ(zh->format(c.key, c.args), c.shown) << c.key;
}

// Each row breaks one rule of the file format. The expected message starts with the name handed to
// parse and then leads to the fault, down to the key "a" inside "texts" in the last row.
TEST(StringTable, AMalformedFileNamesItsFault) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "中文", "texts": {}})", "Strings/zh: 'language' must be a non-empty string"},
        {R"({"language": "zh", "name": "中文", "texts": []})", "Strings/zh: 'texts' must be an object"},
        {R"({"language": "zh", "name": "中文", "texts": {"a": 1}})",
         "Strings/zh: texts: a: must be a string"},
    };
    for (const auto& [text, fault] : cases) {
        try {
            // parse has to throw here; reaching the next line means the bad text was accepted.
            // Only ContentError is caught, so a raw JSON library exception would escape the loop
            // and also fail the test.
            StringTable::parse(nlohmann::json::parse(text), "Strings/zh");
            ADD_FAILURE() << text;
        } catch (const engine::ContentError& e) {
            // A substring search, so the message may carry more text around the expected part.
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
        }
    }
}

// Gives each test its own world over a temporary content directory. The directory is declared
// before the world, so it is destroyed after it. The stage pointer is borrowed from the world and
// is valid only while that lives.
struct Texts : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::World> world;
    Stage* stage = nullptr;

    // The package file has to be on disk before addPackage reads it, which is why the world is
    // created in the body, after the write.
    Texts() {
        // A fixed box and a wrapping one, both keyed, and a plain number.
        dir.write("UI/T.json", R"({"name": "T", "components": {"Main": {"size": [1200, 2400], "children": [
            {"kind": "text", "name": "title", "xy": [0, 0], "size": [300, 100], "textKey": "title", "fontSize": 60},
            {"kind": "text", "name": "body", "xy": [0, 200], "size": [600, 150], "textKey": "body",
             "fontSize": 40, "wrap": true},
            {"kind": "text", "name": "count", "xy": [0, 500], "size": [300, 100], "text": "12", "fontSize": 60}
        ]}}})");
        world = std::make_unique<engine::World>(engine::WorldConfig{dir.path(), {}, 1});
        stage = &world->service<Stage>();
        stage->setContentScale(1200, 2400);
        stage->addPackage("UI/T");
    }
    std::shared_ptr<TextField> field(const Component& main, const char* name) {
        return main.child<TextField>(name);
    }
};

// No frame is stepped in this test, so every expectation reads what setStrings itself left behind.
// The hidden panel is reachable only through the local pointer, so a relay that walked down from
// the root would miss it.
TEST_F(Texts, SwitchingTheLanguageRelaysEveryTextAtOnceShownOrNot) {
    stage->setStrings(table("en", {{"title", "BATTLE"}, {"body", "Draw"}}));
    auto shown = stage->createObject("T", "Main");
    stage->root().addChild(shown);
    auto hidden = stage->createObject("T", "Main");  // built, never added: a panel not opened yet
    EXPECT_EQ(field(*shown, "title")->text(), "BATTLE");

    stage->setStrings(table("zh", {{"title", "开战"}, {"body", "画兵"}}));
    for (const auto& main : {shown, hidden}) {
        EXPECT_EQ(field(*main, "title")->text(), "开战");
        EXPECT_EQ(field(*main, "body")->text(), "画兵");
        EXPECT_EQ(field(*main, "count")->text(), "12") << "a plain text keeps what it shows";
    }
    // A text given from code with its key follows too, with its arguments.
    stage->setStrings(table("en", {{"title", "L {0}"}}));
    // The arguments have to be kept along with the key: the "3" given under the English table is
    // filled into the Chinese pattern after the switch.
    field(*shown, "title")->setTextKey("title", {"3"});
    stage->setStrings(table("zh", {{"title", "第{0}关"}}));
    EXPECT_EQ(field(*shown, "title")->text(), "第3关");
    // Plain text from code drops the key: the next switch leaves it alone.
    field(*shown, "title")->setText("99");
    stage->setStrings(table("en", {{"title", "L {0}"}}));
    EXPECT_EQ(field(*shown, "title")->text(), "99");
}

// The panel is built once with short texts and then given long ones by a table switch, so the fit
// has to be worked out again on existing fields.
TEST_F(Texts, ATextThatDoesNotFitShrinksUntilItDoes) {
    stage->setStrings(table("en", {{"title", "OK"}, {"body", "short"}}));
    auto main = stage->createObject("T", "Main");
    auto title = field(*main, "title");
    auto body = field(*main, "body");
    EXPECT_FLOAT_EQ(title->laidOutSize(), 60) << "a text that fits keeps its size";

    stage->setStrings(table("en", {{"title", "A LONGER LABEL"},
                                   {"body",
                                    "Every soldier runs at the nearest enemy once the fight starts, so "
                                    "think about who meets whom while you draw your army on the field."}}));
    EXPECT_LT(title->laidOutSize(), 60);
    // Shrinking has a floor: the laid-out size may not drop below kMinFit times the authored 60.
    EXPECT_GE(title->laidOutSize(), 60 * TextField::kMinFit);
    EXPECT_LE(title->textSize().x, title->width());
    EXPECT_LE(body->textSize().x, body->width());
    // The body wraps in a 600 by 150 box, so height is what forces it below its authored 40; the
    // title is checked on width alone.
    EXPECT_LE(body->textSize().y, body->height()) << "a wrapped text shrinks until its lines fit in height";
    EXPECT_LT(body->laidOutSize(), 40) << body->textSize().x << " x " << body->textSize().y;
}

// The factor multiplies the authored size: 60 * 1.2 = 72 for the title and count, 40 * 1.2 = 48
// for the body. These short texts fit their boxes even when enlarged, so no shrinking disturbs the
// numbers.
TEST_F(Texts, LargerTextScalesEveryTextAndStillFits) {
    stage->setStrings(table("en", {{"title", "OK"}, {"body", "short"}}));
    auto main = stage->createObject("T", "Main");
    stage->setTextScale(1.2f);
    EXPECT_FLOAT_EQ(field(*main, "title")->laidOutSize(), 72);
    EXPECT_FLOAT_EQ(field(*main, "count")->laidOutSize(), 72) << "plain texts grow too";
    auto later = stage->createObject("T", "Main");
    EXPECT_FLOAT_EQ(field(*later, "body")->laidOutSize(), 48) << "texts built later take the factor";
    // Going back to 1 must give exactly 60, which shows that the factor applies to the authored
    // size and does not build on the previous result; otherwise 72 * 1 would stay 72.
    stage->setTextScale(1);
    EXPECT_FLOAT_EQ(field(*main, "title")->laidOutSize(), 60);
}

}  // namespace
