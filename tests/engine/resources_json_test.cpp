// A JSON asset is read into the very values nlohmann's parser makes of the same text (the same
// number kinds, the last of repeated keys, the same characters), and text it refuses is refused
// with its words.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/resources.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Equal in kind as well as in value (json's == takes 1, 1u and 1.0 for one number).
bool same(const json& a, const json& b) {
    // Keeps the number kinds apart: the parser gives 1 as unsigned, -1 as signed and 1.0 as a
    // float.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        // Equal sizes are needed before the loop, which tests only the end of a and would
        // otherwise run past the end of b.
        if (a.size() != b.size()) return false;
        // The library's default objects are sorted by key, so equal objects can be walked side by
        // side whatever order the text had.
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !same(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    // Floats to the bit: json's == takes -0.0 and 0.0 for one number.
    if (a.is_number_float())
        return std::bit_cast<uint64_t>(a.get<double>()) == std::bit_cast<uint64_t>(b.get<double>());
    // What is left here is strings, booleans, null and whole numbers of the same kind, where the
    // library's own comparison is exact.
    return a == b;
}

std::string textOf(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ResourcesJson, EveryAssetReadsAsTheJsonLibraryReadsIt) {
    const fs::path root = testing_support::repoAssets();
    engine::Resources resources(root);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        // Turns a file below the root into the name loadJson expects, with forward slashes and no
        // extension: a/b.json becomes "a/b".
        std::string path = fs::relative(entry.path(), root).replace_extension().generic_string();
        EXPECT_TRUE(same(resources.loadJson(path), json::parse(textOf(entry.path())))) << path;
        ++files;
    }
    // Guards against a wrong or nearly empty folder, where the loop would compare little and still
    // pass.
    EXPECT_GT(files, 50);
}

TEST(ResourcesJson, UnusualTextReadsAsTheJsonLibraryReadsIt) {
    // Arrays nested 300 deep, to try the reader's handling of depth.
    std::string deep(300, '[');
    deep += std::string(300, ']');
    // The second text sits on the limits of 64-bit whole numbers: 18446744073709551615 is still
    // unsigned and one more becomes a float, and the same happens one below -9223372036854775808.
    const std::string cases[] = {
        R"({"a": 1, "b": -1, "c": 1.5, "d": -0, "e": 0.0, "f": 1e3, "g": 2E-2, "h": -1.25e+2})",
        R"([18446744073709551615, -9223372036854775808, 18446744073709551616, -9223372036854775809])",
        R"([1e-400, 123456789012345678901234567890, 0.1, 3.141592653589793238])",
        // Decimals either side of fifteen digits, with long fractions and signed zeros.
        R"([-0.0, 0.0, -0.5, 0.3, 2.675, 0.000000000000001, 0.0000000000000001, 123456789012345.6])",
        R"([999999999999999.0, 9999999999999999.0, 900719925474099.3, 1.797693134862315, -12.3456789012345])",
        R"({"k": 1, "k": "again", "j": {"k": [true, false, null]}})",
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4e2d\ud83d\ude00", "\u0000x", "é中😀", "\u007f"])",
        "\xEF\xBB\xBF{\"bom\": 1}",
        " \t\r\n{ \"spaced\" :\n[ 1 ,2\t] }\n ",
        R"({"": {}, "e": [], "n": [[], [{}]]})",
        deep,
        "7",
        R"("only a string")",
    };
    testing_support::TempDir dir;
    for (const std::string& text : cases) {
        dir.write("t.json", text);
        // The same file name is rewritten for each case, so a new Resources makes sure nothing
        // loaded earlier can answer for it.
        engine::Resources resources(dir.path());
        EXPECT_TRUE(same(resources.loadJson("t"), json::parse(text))) << text;
    }
}

TEST(ResourcesJson, RefusedTextIsOneErrorInTheJsonLibrarysWords) {
    // Besides broken syntax, these cover lone surrogates, bytes that are not valid UTF-8, a raw
    // tab inside a string and a number too large for a double. The tiny 1e-400 in the test above
    // is accepted, while 1e400 is refused.
    const std::string cases[] = {
        "",
        R"({"a": 1,})",
        R"({"a": })",
        R"([1, 2)",
        R"(["\udc00"])",
        R"(["\ud800x"])",
        "[\"\xff\"]",
        "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"a\tb\"]",
        "[1e400]",
        "[01]",
        "[1.]",
        "[-]",
        "{\"a\": 1} // note",
        "[tru]",
        "{} {}",
    };
    testing_support::TempDir dir;
    for (const std::string& text : cases) {
        const fs::path file = dir.write("t.json", text);
        std::string expected;
        try {
            [[maybe_unused]] const json parsed = json::parse(text);
        } catch (const json::exception& e) {
            // The expected message is the full file path, a fixed phrase and then the library's
            // own words, so the test follows the library if its wording changes.
            expected = file.string() + ": malformed JSON: " + e.what();
        }
        // Empty means the library accepted the text, and then there would be no refusal to compare
        // with.
        ASSERT_FALSE(expected.empty()) << text;
        engine::Resources resources(dir.path());
        try {
            resources.loadJson("t");
            ADD_FAILURE() << "read: " << text;
        } catch (const engine::ContentError& e) {
            // The whole message must match, path included. An exception of another type is not
            // caught here and fails the test.
            EXPECT_EQ(e.what(), expected);
        }
    }
}

}  // namespace
