#pragma once
// The key-value preference store: named 32-bit ints and strings in one human-readable JSON file.
// Every write is durable at once (a temporary file of this process's own, made new and never
// through a link, fsync, rename over the live file, whose previous version stays as a hard-linked
// backup), so the file is present and whole at every instant. A save that is a link is written
// through to its target. One program at a time holds a save (SaveLock). A damaged file is set aside
// under a new name with one log line, and the last good copy is used when there is one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

class SaveLock;

class Preferences {
public:
    enum class Kind { Int, String };
    // A save is a handful of numbers and short strings; anything larger is not one of ours.
    static constexpr uintmax_t kMaxFileBytes = 1u << 20;

    // An empty path keeps everything in memory (tests, the battle command). Throws SaveInUse when
    // another program holds the save.
    explicit Preferences(std::filesystem::path file = {});

    // Declares the kind each of these keys must hold. A file holding another kind under one of
    // them is damaged like a torn one: set aside, the last good copy used.
    void expect(const std::map<std::string, Kind>& kinds);

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    int32_t getInt(const std::string& key, int32_t fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    void setInt(const std::string& key, int32_t value);
    void setString(const std::string& key, const std::string& value);

    nlohmann::json toJson() const;
    // The file written: the save, or the target of the link that the save is.
    const std::filesystem::path& file() const { return file_; }
    // False while the last write failed (a read-only folder, a full disk).
    bool writable() const { return !writeFailing_; }
    // The default file under the user's data directory.
    static std::filesystem::path defaultFile();

private:
    using Values = std::map<std::string, std::variant<int32_t, std::string>>;
    void load();
    bool parse(const std::filesystem::path& path, Values& out, std::string& why) const;
    void save();

    std::filesystem::path file_;
    std::shared_ptr<SaveLock> lock_;  // null in memory
    Values values_;
    std::map<std::string, Kind> kinds_;
    bool writeFailing_ = false;  // a failing save is reported once, and once more when it works again
};

}  // namespace engine
