/*
 * Loads the string tables from the assets folder and decides which language to use.
 * loadStringTables keys each table by the language it declares, not by its file name.
 * chooseLanguage then weighs the saved choice against a locale such as the one systemLocale finds,
 * using matchLanguage to map that locale to a loaded table.
 */
#include "game/data/string_tables.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/content_error.h"
#include "engine/resources.h"

namespace game::data {

namespace fs = std::filesystem;

StringTables loadStringTables(const fs::path& assets) {
    StringTables out;
    const fs::path folder = assets / kStringsFolder;
    std::error_code ec;
    std::vector<fs::path> files;
    // The error code keeps a missing or unreadable folder from throwing: the loop ends and the
    // files found so far are used, possibly none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the load order stable, so with two tables for
    // one language the error names the later file.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string where = std::string(kStringsFolder) + "/" + file.stem().string();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) throw engine::ContentError(where + ": cannot be read");
        nlohmann::json json;
        try {
            json = engine::parseJson(text.str());
        } catch (const nlohmann::json::exception&) {
            throw engine::ContentError(where + ": not valid JSON");
        }
        auto table = std::make_shared<uikit::StringTable>(uikit::StringTable::parse(json, where));
        // Copied out before the table is moved from, since the error message below still needs it.
        const std::string tag = table->language();
        if (!out.emplace(tag, std::move(table)).second)
            throw engine::ContentError(where + ": language: '" + tag + "' has another table already");
    }
    return out;
}

std::string matchLanguage(const StringTables& tables, std::string_view locale) {
    // "zh_CN.UTF-8@euro" -> "zh-CN"; tags compare without regard to case.
    std::string tag(locale.substr(0, locale.find_first_of(".@")));
    std::replace(tag.begin(), tag.end(), '_', '-');
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    tag = lower(tag);
    if (tag.empty() || tag == "c" || tag == "posix") return {};
    // The full tag is tried against every table before the bare language: "pt-br" first, then
    // "pt". The table's own spelling of the tag is returned, not the lowered one.
    for (const std::string& candidate : {tag, tag.substr(0, tag.find('-'))})
        for (const auto& [language, table] : tables)
            if (lower(language) == candidate) return language;
    return {};
}

std::string systemLocale() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so the search goes on to the next name.
        if (!value || !*value) continue;
        std::string v(value);
        v = v.substr(0, v.find(':'));  // LANGUAGE lists preferences
        // "C" and "POSIX" name no language (containers set LC_ALL=C.UTF-8): look further.
        const std::string base = v.substr(0, v.find_first_of(".@"));
        if (!v.empty() && base != "C" && base != "POSIX") return v;
    }
    return {};
}

// The order is the saved language if its table is loaded, then the locale's match, then the
// fallback language, then the first table. The result is empty only when no tables are loaded.
std::string chooseLanguage(const StringTables& tables, std::string_view saved, std::string_view locale) {
    if (!saved.empty() && tables.count(std::string(saved))) return std::string(saved);
    if (std::string system = matchLanguage(tables, locale); !system.empty()) return system;
    if (tables.count(kFallbackLanguage)) return kFallbackLanguage;
    return tables.empty() ? std::string() : tables.begin()->first;
}

}  // namespace game::data
