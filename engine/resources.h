#pragma once
// Assets by resource path: "Configs/LevelBase" -> <root>/Configs/LevelBase.json (or .txt).

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// JSON text read as nlohmann::json::parse reads it, the same values and, for text it refuses, its
// exceptions; faster on the plain text the assets are written in.
nlohmann::json parseJson(std::string_view text);

class Resources {
public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    // The file behind a resource path, if there is one.
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    bool exists(std::string_view path) const { return locate(path).has_value(); }
    // A text asset; none when it is missing.
    std::optional<std::string> loadText(std::string_view path) const;
    // A JSON asset, parsed once and kept. Throws ContentError (with the path and the reason) when
    // it is missing or malformed.
    const nlohmann::json& loadJson(std::string_view path);
    // Another number whenever the parsed files may have been replaced (these resources assigned or
    // copied): what points into them, as a compiled template does, is made again then.
    uint64_t stamp() const { return stamp_.value; }
    // For a process about to end: the parsed files are plain memory, which the system takes back
    // whole far sooner than their trees are freed node by node, so they are left to it (still
    // reachable, never read again; a later loadJson parses afresh). The sanitised builds free
    // them as usual, so that their checks keep seeing the whole teardown.
    void leaveParsedToExit();

private:
    // The file behind a resource path and its whole text (none when it cannot be read).
    std::optional<std::filesystem::path> readAsset(std::string_view path,
                                                   std::optional<std::string>& text) const;
    struct Stamp {
        static uint64_t next();
        uint64_t value = next();
        Stamp() = default;
        Stamp(const Stamp&) : value(next()) {}
        Stamp& operator=(const Stamp&) {
            value = next();
            return *this;
        }
    };
    std::filesystem::path root_;
    Stamp stamp_;
    std::map<std::string, nlohmann::json, std::less<>> cache_;
};

}  // namespace engine
