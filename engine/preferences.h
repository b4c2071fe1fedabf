#pragma once
// The key-value preference store: named 32-bit ints and strings in one human-readable JSON file.
// Every write is durable at once (temporary file, fsync, rename). A damaged file is set aside under
// a new name with one log line, and the last good copy is used when there is one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

class Preferences {
public:
    // An empty path keeps everything in memory (tests, the battle command).
    explicit Preferences(std::filesystem::path file = {});

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    int32_t getInt(const std::string& key, int32_t fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    nlohmann::json toJson() const;
    const std::filesystem::path& file() const { return file_; }
    // The default file under the user's data directory.
    static std::filesystem::path defaultFile();

private:
    void load();
    bool parse(const std::filesystem::path& path,
               std::map<std::string, std::variant<int32_t, std::string>>& out, std::string& why) const;
    void save() const;

    std::filesystem::path file_;
    std::map<std::string, std::variant<int32_t, std::string>> values_;
};

}  // namespace engine
