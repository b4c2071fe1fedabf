#pragma once
// One language's player texts by key ("home.battle" -> "开战"). Packages and code name keys; the
// stage resolves them through its table, so switching the table switches every text at once.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace uikit {

class StringTable {
public:
    StringTable() = default;
    StringTable(std::string language, std::string name,
                std::map<std::string, std::string, std::less<>> texts);
    // {"language": "zh", "name": "中文", "texts": {"key": "text", ...}}; throws ContentError naming
    // `where` and the field when the file is malformed.
    static StringTable parse(const nlohmann::json& file, const std::string& where);

    // A language tag ("en", "zh", "pt-BR") and the language's name in itself, for the settings.
    const std::string& language() const { return language_; }
    const std::string& name() const { return name_; }
    const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }
    bool has(std::string_view key) const { return texts_.find(key) != texts_.end(); }
    // The text of `key` with "{0}", "{1}"... replaced by `args` (an argument "@other" by the text of
    // that key); the key itself when the table lacks it, so a missing entry shows as its key rather
    // than as nothing.
    std::string format(std::string_view key, std::span<const std::string> args = {}) const;

private:
    std::string language_, name_;
    std::map<std::string, std::string, std::less<>> texts_;
};

// What every text field of a stage reads when it lays out: the table and the larger-text factor.
// Shared by the stage and its text fields, so a field never outlives what it reads.
struct TextSettings {
    std::shared_ptr<const StringTable> strings = std::make_shared<StringTable>();
    float scale = 1;
};

}  // namespace uikit
