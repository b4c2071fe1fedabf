// Package checks for `tinyfront validate`: one line per fault, naming the file, the node and the field.
#include "uikit/validate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/nested_groups.h"

namespace {

namespace fs = std::filesystem;

// Expects one known fault instead of an empty list, so the test fails both when a new fault
// appears in the sample data and when the missing clip stops being reported.
TEST(KitValidate, TheSamplePackageIsCleanButForItsAbsentClip) {
    // The test data carries no audio: the one thing the checks find.
    const auto faults = uikit::validatePackages(TF_UIKIT_DATA);
    // ASSERT rather than EXPECT, since the next line indexes faults[0] and must not run on an
    // empty list. The message makes the same check before it reads the first fault.
    ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0]);
    EXPECT_EQ(faults[0], "UI/Sample: sound 'Click': no audio file 'Audios/click.*'");
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(KitValidate, EachFaultIsOneLine) {
    // The process id in the name keeps two test runs at the same time from writing into each
    // other's folder.
    const fs::path root = fs::temp_directory_path() / ("uikit_validate_" + std::to_string(::getpid()));
    struct Case {
        // `main` is the whole JSON object of component Main, and `expect` is the complete line the
        // check must return, compared character for character.
        std::string main, expect;
    };
    // Each entry carries exactly one fault, because the loop below insists on a single line. The
    // two nested cases meet different limits: 70 groups are reported with a path of 65, one past
    // the 64 allowed, while 50000 are stopped by the limit on lists and objects, and that line
    // names only Main.
    const Case cases[] = {
        {R"({"children": [{"kind": "buton", "name": "b"}]})", "UI/P: Main/b: unknown kind 'buton'"},
        {R"({"children": [{"kind": "text", "name": "t", "colr": "#fff"}]})",
         "UI/P: Main/t: unknown property 'colr' for a text"},
        {R"({"children": [{"kind": "image", "name": "i", "src": "ui:/P/x"}]})",
         "UI/P: Main/i: 'src' is not a ui:// url ('ui:/P/x')"},
        {R"({"children": [{"kind": "image", "name": "i", "src": "ui://P/nope"}]})",
         "UI/P: Main/i: 'src' names no image ('ui://P/nope')"},
        {R"({"children": [{"kind": "component", "name": "c", "src": "ui://Other/Main"}]})",
         "UI/P: Main/c: 'src' names package 'Other', which is not in UI/"},
        {R"({"controllers": [{"name": "c_state", "pages": 2}],
             "children": [{"kind": "text", "name": "t", "gears": [{"controller": "c_state", "visible": ["2"]}]}]})",
         "UI/P: Main/t: gear: controller 'c_state' has no page '2'"},
        {R"({"children": [{"kind": "text", "name": "t", "gears": [{"controller": "c_gone", "visible": ["0"]}]}]})",
         "UI/P: Main/t: gear names controller 'c_gone', which is not there"},
        {R"({"children": [{"kind": "text", "name": "t"}],
             "transitions": [{"name": "t_in", "tracks": [{"target": "ghost", "property": "alpha", "to": 1}]}]})",
         "UI/P: Main: transition 't_in': no child 'ghost' to animate"},
        {R"({"children": [{"kind": "button", "name": "b", "mode": "radio", "controller": "c_x", "page": "1"}]})",
         "UI/P: Main/b: radio button names controller 'c_x', which is not there"},
        {R"({"children": [{"kind": "graph", "name": "g", "shape": "star"}]})",
         "UI/P: Main/g: unknown shape 'star'"},
        // Fields of the wrong JSON kind, and counts and nesting past the limits: once uncaught type
        // errors, a 16.8 GB list of page names and a stack overflow.
        {R"({"children": [{"kind": "text", "name": "t"}],
             "transitions": [{"name": "t_in", "tracks": [{"target": null, "property": "alpha", "to": 1}]}]})",
         "UI/P: Main: transition 't_in': 'target' must be a string"},
        {R"({"children": [{"kind": "text", "name": 12}]})", "UI/P: Main/(text): 'name' must be a string"},
        {R"({"controllers": [{"name": "c", "pages": 1000000000}]})",
         "UI/P: Main: controller 'c': 'pages': a controller has at most 1000 pages, not 1000000000"},
        {kit_test::nestedGroups(70),
         "UI/P: Main" + repeat("/(group)", 65) + ": UI nodes nest deeper than 64 levels"},
        {kit_test::nestedGroups(50000), "UI/P: Main: lists and objects nest deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        // Clears the previous case, or what an aborted run left behind; a folder that does not
        // exist is not an error here.
        fs::remove_all(root);
        fs::create_directories(root / "UI");
        // The stream is a temporary, so it is closed and the file complete at the end of this
        // statement, before validatePackages reads it. The final "}}" closes "components" and the
        // package, as `main` brings its own braces.
        std::ofstream(root / "UI" / "P.json") << R"({"name": "P", "components": {"Main": )" << c.main << "}}";
        const auto faults = uikit::validatePackages(root);
        // A wrong count ends the whole test here, so later cases do not run. The JSON is cut to
        // 200 characters because the deeply nested cases would flood the log.
        ASSERT_EQ(faults.size(), 1u) << c.main.substr(0, 200) << (faults.empty() ? "" : "\n" + faults[0]);
        EXPECT_EQ(faults[0], c.expect);
    }
    // Reached only when every case gave one fault; after a failed ASSERT the folder stays, with
    // the failing package in it.
    fs::remove_all(root);
}

// Once said as "UI/B: Icon contains itself", from whichever component the build was 16 deep in.
TEST(KitValidate, AComponentIncludingItselfThroughAnotherPackageIsNamedAsItIsOnce) {
    const fs::path root = fs::temp_directory_path() / ("uikit_cycle_" + std::to_string(::getpid()));
    fs::create_directories(root / "UI");
    std::ofstream(root / "UI" / "A.json")
        << R"({"name": "A", "components": {"Main": {"children": [{"kind": "component", "name": "b", "src": "ui://B/Icon"}]}}})";
    // B's Icon includes A's Main, which closes the loop that A.json opened.
    std::ofstream(root / "UI" / "B.json")
        << R"({"name": "B", "components": {"Icon": {"children": [{"kind": "component", "name": "a", "src": "ui://A/Main"}]}}})";
    // Comparing the whole vector also proves that the loop is reported once, although both
    // components are part of it. The line belongs to Icon/a, the node that leads back to A's Main.
    EXPECT_EQ(
        uikit::validatePackages(root),
        std::vector<std::string>{
            "UI/B: Icon/a: 'src': ui://A/Main includes itself (ui://A/Main -> ui://B/Icon -> ui://A/Main)"});
    fs::remove_all(root);
}

}  // namespace
