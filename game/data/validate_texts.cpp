/*
 * Gathers first and compares afterwards: walkNode collects text keys and literal texts from the UI
 * packages, and the keys named in code and in the tips table join the same list. validateTexts
 * then looks up each key in each string table, compares the tables with one reference table, and
 * asks the fonts for the glyphs. Faults pile up in one vector in that order. Tables or fonts that
 * cannot be loaded end the run early, because the steps after them have nothing to compare with.
 */
#include "game/data/validate_texts.h"

#include <cstdio>
#include <memory>
#include <set>

#include "engine/content_error.h"
#include "engine/content_limits.h"
#include "engine/render/font.h"
#include "game/data/string_tables.h"
#include "game/data/text_keys.h"

namespace game::data {
namespace {

using nlohmann::json;

// A key and where it is used, for the fault line.
struct Use {
    std::string key, file, where, field;
};

// Text keys and literal texts of one package's node tree. Nodes nested past the kit's limit are left
// to the package checks, which name them: walking them would overflow the stack.
void walkNode(const json& node, const std::string& file, const std::string& path, std::vector<Use>& keys,
              std::vector<std::string>& literals, int depth = 0) {
    // A value that is not an object ends the walk here, so the lookups below can use find without
    // a type check of their own.
    if (!node.is_object() || depth > engine::limits::kMaxNesting) return;
    if (auto k = node.find("textKey"); k != node.end() && k->is_string())
        keys.push_back({k->get<std::string>(), file, path, "textKey"});
    // Literals are kept without file or path, so a fault about one can name only the UI folder.
    if (auto t = node.find("text"); t != node.end() && t->is_string())
        literals.push_back(t->get<std::string>());
    if (auto c = node.find("children"); c != node.end() && c->is_array())
        for (size_t i = 0; i < c->size(); ++i) {
            const json& child = (*c)[i];
            // A child without a usable name is known by its index: the third one under MainPanel
            // becomes "MainPanel/#2".
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "#" + std::to_string(i);
            walkNode(child, file, path + "/" + name, keys, literals, depth + 1);
        }
}

// Finds one-digit placeholders only, and as a set, so order and repeats do not count: "{1} of {0},
// {0}" gives {0} and {1}, while "{10}" gives none. Adding 2 to i instead of subtracting it from
// the size keeps texts shorter than three characters from wrapping the unsigned bound.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    for (size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9')
            out.insert(text.substr(i, 3));
    return out;
}

std::string codePoint(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

}  // namespace

std::vector<std::string> validateTexts(const std::filesystem::path& assets,
                                       const std::map<std::string, json>& files) {
    std::vector<std::string> faults;
    auto fault = [&](const std::string& file, const std::string& where, const std::string& field,
                     const std::string& what) {
        faults.push_back(file + ": " + where + ": " + field + ": " + what);
    };

    StringTables tables;
    try {
        tables = loadStringTables(assets);
    } catch (const engine::ContentError& e) {
        faults.push_back(e.what());
        return faults;
    }
    // Leaving here also guards the reference table below, which takes tables.begin() when the
    // fallback language is absent.
    if (tables.empty()) {
        fault(std::string(kStringsFolder) + "/", "-", "-", "no string table (one JSON file per language)");
        return faults;
    }
    auto tableFile = [](const std::string& tag) { return std::string(kStringsFolder) + "/" + tag + ".json"; };

    // Every key in use, with where it is used.
    std::vector<Use> uses;
    std::vector<std::string> literals;
    for (const auto& [resource, d] : files) {
        if (resource.rfind("UI/", 0) != 0 || !d.is_object()) continue;
        auto components = d.find("components");
        if (components == d.end() || !components->is_object()) continue;
        for (const auto& [name, c] : components->items())
            walkNode(c, resource + ".json", name, uses, literals);
    }
    for (std::string_view key : text::kUsedByCode) uses.push_back({std::string(key), "(code)", "-", "key"});
    for (std::string_view key : text::kUsedByPage)
        uses.push_back({std::string(key), "(web page)", "-", "key"});
    if (auto tips = files.find("Configs/GameTips"); tips != files.end() && tips->second.is_object()) {
        const json& list = tips->second.value("GameTips", json::array());
        for (const json& row : list)
            if (row.is_object() && row.contains("Des") && row["Des"].is_string())
                uses.push_back({row["Des"].get<std::string>(), "Configs/GameTips.json",
                                "ID " + (row.contains("ID") ? row["ID"].dump() : std::string("?")), "Des"});
    }
    // One fault per use and table: a key used in two places and missing from three languages gives
    // six lines.
    for (const Use& use : uses)
        for (const auto& [tag, table] : tables)
            if (!table->has(use.key))
                fault(use.file, use.where, use.field, "'" + use.key + "' is missing from " + tableFile(tag));

    // A translation keeps the English text's placeholders: "L {0}" must not lose the level.
    const auto reference =
        tables.count(kFallbackLanguage) ? tables.at(kFallbackLanguage) : tables.begin()->second;
    for (const auto& [tag, table] : tables)
        for (const auto& [key, text] : table->texts()) {
            // The lookup of the reference text further down dereferences its result, so a key the
            // reference lacks has to leave the loop body here.
            if (!reference->has(key)) {
                if (table != reference)
                    fault(tableFile(tag), "texts", key, "not in " + tableFile(reference->language()));
                continue;
            }
            if (placeholders(text) != placeholders(reference->texts().find(key)->second))
                fault(tableFile(tag), "texts", key,
                      "its {n} placeholders differ from " + tableFile(reference->language()) + "'s");
        }

    // The shipped faces draw every character a player can be shown.
    std::string error;
    // An empty chain skips the load, so error is left as chainIn set it.
    const auto chain = engine::render::Font::chainIn(assets, error);
    std::unique_ptr<engine::render::Font> font =
        chain.empty() ? nullptr : engine::render::Font::load(chain, error);
    if (!font) {
        fault("Fonts/fonts.json", "-", "faces", error);
        return faults;
    }
    // A missing character is named once per reported set, at the first text that holds it;
    // newlines need no glyph. The insert comes last so that the set holds only characters without
    // one.
    auto cover = [&](const std::string& file, const std::string& where, const std::string& text,
                     std::set<char32_t>& reported) {
        for (char32_t c : engine::render::decodeUtf8(text))
            if (c != U'\n' && !font->hasGlyph(c) && reported.insert(c).second)
                fault(file, where, "-",
                      "the shipped fonts have no glyph for " + codePoint(c) + " (run tools/font_subset.py)");
    };
    for (const auto& [tag, table] : tables) {
        // A fresh set per table: a character missing in two languages is reported for both.
        std::set<char32_t> reported;
        for (const auto& [key, text] : table->texts()) cover(tableFile(tag), "texts: " + key, text, reported);
    }
    std::set<char32_t> reported;
    for (const std::string& text : literals) cover("UI/", "text", text, reported);
    return faults;
}

}  // namespace game::data
