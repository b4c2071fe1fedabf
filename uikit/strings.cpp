/*
 * Turns one language's JSON description into a map from key to text and expands its patterns on
 * lookup. parse checks the fields it reads before it builds anything, so a malformed file throws
 * ContentError and yields no table. format works on the finished map and calls itself for
 * arguments that name other entries.
 */
#include "uikit/strings.h"

#include "engine/content_error.h"

namespace uikit {

using engine::ContentError;

StringTable::StringTable(std::string language, std::string name,
                         std::map<std::string, std::string, std::less<>> texts)
    : language_(std::move(language)), name_(std::move(name)), texts_(std::move(texts)) {}

StringTable StringTable::parse(const nlohmann::json& file, const std::string& where) {
    if (!file.is_object()) throw ContentError(where + ": a string table must be an object");
    auto field = [&](const char* key) {
        auto it = file.find(key);
        if (it == file.end() || !it->is_string() || it->get<std::string>().empty())
            throw ContentError(where + ": '" + key + "' must be a non-empty string");
        return it->get<std::string>();
    };
    std::string language = field("language"), name = field("name");
    auto texts = file.find("texts");
    if (texts == file.end() || !texts->is_object())
        throw ContentError(where + ": 'texts' must be an object of key: text");
    std::map<std::string, std::string, std::less<>> out;
    for (const auto& [key, value] : texts->items()) {
        if (!value.is_string()) throw ContentError(where + ": texts: " + key + ": must be a string");
        out.emplace(key, value.get<std::string>());
    }
    return StringTable(std::move(language), std::move(name), std::move(out));
}

std::string StringTable::format(std::string_view key, std::span<const std::string> args) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = texts_.find(key);
    if (it == texts_.end()) return std::string(key);
    const std::string& pattern = it->second;
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        // "{n}" with one digit takes argument n; anything else is copied as it stands.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const size_t n = size_t(pattern[i + 1] - '0');
            // An index past the arguments adds nothing, yet its placeholder is still skipped:
            // "{2}" with two arguments disappears.
            if (n < args.size()) {
                // "@key" is itself a text of this table (a tip inside "Tip: {0}").
                const std::string& a = args[n];
                // A lone "@" is copied as it is. The nested call passes no arguments, so
                // placeholders inside that text vanish and the recursion ends one level down; an
                // unknown "@foo" yields "foo".
                out += a.size() > 1 && a[0] == '@' ? format(std::string_view(a).substr(1)) : a;
            }
            i += 2;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace uikit
