// The player's language: which table a start picks, switching it from the settings (every shown text
// at once, saved for the next start), and every player text of every table fitting its node.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "game/data/string_tables.h"
#include "game/data/text_keys.h"
#include "game/ui/languages.h"
#include "support/ui_fixture.h"
#include "uikit/text_field.h"

namespace {

using game::data::StringTables;

// Builds tables that hold a tag and no texts. That is enough here, because the tests below only
// look at which tag comes back.
StringTables tablesOf(std::initializer_list<const char*> tags) {
    StringTables out;
    for (const char* tag : tags)
        out[tag] =
            std::make_shared<uikit::StringTable>(tag, tag, std::map<std::string, std::string, std::less<>>{});
    return out;
}

// The wanted language is matched first with its region, then without. "pt_BR.UTF-8" finds "pt-BR"
// despite the underscore and the encoding suffix, and "zh-TW" falls back to plain "zh". A locale
// that matches no table, names no language or is empty ends at English.
TEST(Language, TheSavedChoiceThenTheSystemsThenEnglish) {
    const StringTables tables = tablesOf({"en", "zh", "pt-BR"});
    struct Case {
        const char* saved;
        const char* locale;
        const char* shown;
    };
    const Case cases[] = {
        {"", "zh_CN.UTF-8", "zh"},    {"", "en_US.UTF-8", "en"}, {"", "zh-TW", "zh"},
        {"", "pt_BR.UTF-8", "pt-BR"}, {"", "pt_PT", "en"},  // no Portuguese of Portugal, no "pt"
        {"", "fr_FR.UTF-8", "en"},    {"", "C", "en"},           {"", "", "en"},
        {"zh", "en_US.UTF-8", "zh"},  // the player's choice wins over the system's
        {"de", "zh_CN.UTF-8", "zh"},  // a saved language no table has any more: the system's
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::data::chooseLanguage(tables, c.saved, c.locale), c.shown)
            << c.saved << " " << c.locale;
    // With neither a match nor an English table the result must still be a tag that has a table. A
    // set of one leaves a single possible answer.
    EXPECT_EQ(game::data::chooseLanguage(tablesOf({"zh"}), "", "fr"), "zh") << "no English: the first table";
}

// Each row gives the environment and the one value expected from it. LC_ALL wins over LANG only
// when it names a language, and of the list "zh_CN:en" in LANGUAGE only the first entry is
// returned.
TEST(Language, TheSystemLocaleSkipsVariablesThatNameNoLanguage) {
    struct Case {
        // A null pointer means that the variable is unset, which is not the same as set to an
        // empty string.
        const char *language, *all, *lang, *expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {nullptr, "C.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"},  // containers set LC_ALL=C.UTF-8
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", "en_GB.UTF-8"},
        {"zh_CN:en", nullptr, "en_US.UTF-8", "zh_CN"},
    };
    for (const Case& c : cases) {
        // Writes or removes the variable in every case, so nothing carries over from the row
        // before. LC_MESSAGES is cleared as well, or a value inherited from the shell could sway
        // the result.
        auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("LANGUAGE", c.language);
        set("LC_ALL", c.all);
        set("LC_MESSAGES", nullptr);
        set("LANG", c.lang);
        EXPECT_EQ(game::data::systemLocale(), c.expected);
    }
    // The environment belongs to the whole process, so the last row's values would reach later
    // tests in the same run. What stays behind is a fixed locale that names no language.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    setenv("LANG", "C.UTF-8", 1);
}

// Adds nothing to the fixture. It gives these tests a suite name of their own.
class LanguageUI : public ui_test::GameUI {};

TEST_F(LanguageUI, SwitchingInTheSettingsRelaysTheShownPanelsAndIsSaved) {
    // Must be set before launch. A saved choice wins over the system's locale, so the start is
    // Chinese on any machine.
    savedState = [](engine::Preferences& p) { p.setString(game::DataEvents::Data_language, "zh"); };
    launch();
    // The node is fetched once and kept across the switch. The later check on the same pointer
    // shows that the standing panel changed its text, not that a new panel replaced it.
    auto battle = node<uikit::TextField>(game::UIPanelType::MainPanel, "btn_stargame/title");
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->text(), "开战");
    EXPECT_EQ(world->caption().title, "小小前线");

    click(game::UIPanelType::MainPanel, "btn_set");
    click(game::UIPanelType::SetPanel, "btn_language");
    EXPECT_EQ(battle->text(), "BATTLE") << "the home panel under the settings changed at once";
    // A text with an argument: the level number has to be filled in again when the table changes.
    EXPECT_EQ(node<uikit::TextField>(game::UIPanelType::MainPanel, "txt_Level")->text(), "L 1");
    EXPECT_EQ(button(game::UIPanelType::SetPanel, "btn_language")->title(), "English");
    EXPECT_EQ(world->prefs().getString(game::DataEvents::Data_language), "en");
    EXPECT_EQ(world->caption().language, "en");
}

// Every player text of every table in the node that shows it, at both text sizes: it fits its box
// without shrinking below the readable floor, 11 pixels on a 360 x 720 phone.
TEST(LanguageFit, TheLongestEntryOfEveryTableFitsItsNode) {
    const std::filesystem::path assets = testing_support::repoAssets();
    const StringTables tables = game::data::loadStringTables(assets);
    // With a single table the loops below would still pass, but would compare no second language.
    ASSERT_GE(tables.size(), 2u);
    engine::World world{engine::WorldConfig{assets, "", 1}};
    uikit::Stage& stage = world.service<uikit::Stage>();
    stage.setContentScale(1200, 2400);
    // The shared packages go in first, because a directory listing comes in no particular order
    // and panels can use items from them.
    stage.addPackage("UI/Res_Common");
    stage.addPackage("UI/AudioClips");
    std::vector<std::string> packages;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "UI"))
        if (entry.path().extension() == ".json") packages.push_back(entry.path().stem().string());
    for (const std::string& p : packages) stage.addPackage("UI/" + p);

    // Texts the code puts into a node, with every value it can take.
    struct CodeText {
        const char *package, *node;
        // Depends on the table because the tips differ in number and name. Each inner vector is
        // the argument list of one setTextKey call.
        std::function<std::vector<std::vector<std::string>>(const uikit::StringTable&)> args;
        std::string_view key;
    };
    // Passes each tip as "@" and its key, not as its text. Searching backwards from position 0 can
    // only match at the start, so this is a prefix test.
    auto tips = [](const uikit::StringTable& t) {
        std::vector<std::vector<std::string>> out;
        for (const auto& [key, text] : t.texts())
            if (key.rfind("tips.", 0) == 0) out.push_back({"@" + key});
        return out;
    };
    auto levels = [](const uikit::StringTable&) {
        return std::vector<std::vector<std::string>>{{"1"}, {"88"}, {"888"}};
    };
    // The tip box text takes no arguments, so its list holds one empty argument list. A list with
    // nothing in it would skip the check altogether.
    const CodeText codeTexts[] = {
        {"OverPanel", "txt_des", tips, game::data::text::ResultTip},
        {"TipBoxUI", "title",
         [](const uikit::StringTable&) { return std::vector<std::vector<std::string>>{{}}; },
         game::data::text::NotEnoughGold},
        {"MainPanel", "txt_Level", levels, game::data::text::HomeLevel},
        {"FirePanel", "btn_1/txt_lock", levels, game::data::text::UnitUnlock},
    };

    // Half a unit is allowed for rounding. Height counts only for wrapping text; a single line is
    // judged by its width.
    auto fits = [](const uikit::TextField& t) {
        const engine::Vec2 size = t.textSize();
        return size.x <= t.width() + 0.5f && (!t.style().wrap || size.y <= t.height() + 0.5f);
    };
    // The design is 2400 units tall: a 720-pixel screen shows a unit as 0.3 pixels.
    constexpr float kSmallestPixels = 11, kPixelsPerUnit = 720.0f / 2400.0f;
    // Needed beside the fit check, since text shrunk far enough fits any box. The floor is 11 /
    // 0.3, about 36.7 units: a laid-out size of 36 gives 10.8 pixels and fails, 37 gives 11.1 and
    // passes.
    auto readable = [&](const uikit::TextField& t) {
        return t.laidOutSize() * kPixelsPerUnit >= kSmallestPixels;
    };
    // Scale and table are set before the objects are created, so each one is laid out under the
    // pair being tested.
    for (float scale : {1.0f, game::Languages::kLargeTextScale}) {
        stage.setTextScale(scale);
        for (const auto& [tag, table] : tables) {
            stage.setStrings(table);
            for (const std::string& p : packages) {
                const uikit::Package* package = stage.package(p);
                for (const auto& [name, description] : package->components()) {
                    auto c = stage.createObject(p, name);
                    // A std::function, because the lambda has to call itself by name. The path it
                    // builds up tells which node failed.
                    std::function<void(const uikit::Component&, const std::string&)> walk =
                        [&](const uikit::Component& parent, const std::string& path) {
                            for (const auto& child : parent.children()) {
                                const std::string at = path + "/" + child->name();
                                auto t = std::dynamic_pointer_cast<uikit::TextField>(child);
                                // Only text with a key comes from the table. Text without one is
                                // still held to the readable size below.
                                if (t && !t->textKey().empty()) {
                                    EXPECT_TRUE(fits(*t)) << tag << " x" << scale << ": " << p << ": " << at
                                                          << " '" << t->text() << "' at " << t->laidOutSize();
                                }
                                if (t) {
                                    EXPECT_TRUE(readable(*t))
                                        << tag << " x" << scale << ": " << p << ": " << at << " '"
                                        << t->text() << "' at " << t->laidOutSize();
                                }
                                if (const uikit::Component* inner = child->asComponent()) walk(*inner, at);
                            }
                        };
                    walk(*c, name);
                }
            }
            // The walk above sees the nodes as designed; these texts get their key and arguments
            // from code, so they are set here the same way.
            for (const CodeText& ct : codeTexts) {
                auto c = stage.createObject(ct.package, "Main");
                auto t = c->childByPath<uikit::TextField>(ct.node);
                // Stops the whole test if a node was renamed, as the lines below use the pointer.
                ASSERT_TRUE(t) << ct.package << "/" << ct.node;
                for (const auto& args : ct.args(*table)) {
                    t->setTextKey(std::string(ct.key), args);
                    EXPECT_TRUE(fits(*t)) << tag << " x" << scale << ": " << ct.package << "/" << ct.node
                                          << " '" << t->text() << "' at " << t->laidOutSize();
                    EXPECT_TRUE(readable(*t)) << tag << " x" << scale << ": " << ct.package << "/" << ct.node
                                              << " '" << t->text() << "' at " << t->laidOutSize();
                }
            }
        }
    }
}

}  // namespace
