#include "engine/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path backupOf(const fs::path& file) {
    return fs::path(file.string() + ".bak");
}

bool writeDurably(const fs::path& path, const std::string& text, std::string& why) {
    fs::path tmp = fs::path(path.string() + ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The previous good file becomes the backup, so a crash between the two renames still
    // leaves a complete copy to start from.
    std::error_code ec;
    if (fs::exists(path, ec)) fs::rename(path, backupOf(path), ec);
    fs::rename(tmp, path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    if (!file_.empty()) load();
}

fs::path Preferences::defaultFile() {
    // The user's data directory, as phones and desktops keep it.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tinyfront" / "prefs.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tinyfront" / "prefs.json";
    return fs::path("tinyfront-prefs.json");
}

bool Preferences::parse(const fs::path& path, std::map<std::string, std::variant<int32_t, std::string>>& out,
                        std::string& why) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(s.str());
    } catch (const nlohmann::json::parse_error& e) {
        why = std::string("is not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        why = "is not a JSON object";
        return false;
    }
    for (auto& [key, v] : j.items()) {
        if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
            out[key] = v.get<int32_t>();
        } else if (v.is_string()) {
            out[key] = v.get<std::string>();
        } else {
            why = "has a value under \"" + key + "\" that is neither a 32-bit integer nor a string";
            return false;
        }
    }
    return true;
}

void Preferences::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) {
        // A crash between the backup rename and the final rename leaves only the backup.
        std::string why;
        std::map<std::string, std::variant<int32_t, std::string>> fromBackup;
        if (fs::exists(backupOf(file_), ec) && parse(backupOf(file_), fromBackup, why)) {
            values_ = std::move(fromBackup);
            log::warn("preferences: " + file_.string() + " was missing; restored the last good copy");
            save();
        }
        return;
    }
    std::string why;
    std::map<std::string, std::variant<int32_t, std::string>> parsed;
    if (parse(file_, parsed, why)) {
        values_ = std::move(parsed);
        return;
    }
    // Set the damaged file aside, never overwrite it: a player's progress may still be recovered.
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    fs::path aside = fs::path(file_.string() + ".damaged-" + std::to_string(stamp));
    fs::rename(file_, aside, ec);
    std::string backupWhy;
    std::map<std::string, std::variant<int32_t, std::string>> fromBackup;
    if (fs::exists(backupOf(file_), ec) && parse(backupOf(file_), fromBackup, backupWhy)) {
        values_ = std::move(fromBackup);
        log::error("preferences: " + file_.string() + " " + why + "; set aside as " + aside.string() +
                   ", using the last good copy " + backupOf(file_).string());
        save();
    } else {
        log::error("preferences: " + file_.string() + " " + why + "; set aside as " + aside.string() +
                   ", no good copy to use: starting from defaults");
    }
}

int32_t Preferences::getInt(const std::string& key, int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

void Preferences::setInt(const std::string& key, int32_t value) {
    values_[key] = value;
    save();
}

void Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    save();
}

nlohmann::json Preferences::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) std::visit([&](const auto& x) { j[k] = x; }, v);
    return j;
}

void Preferences::save() const {
    if (file_.empty()) return;
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    std::string why;
    if (!writeDurably(file_, toJson().dump(2) + "\n", why))
        log::error("preferences: cannot write " + file_.string() + ": " + why);
}

}  // namespace engine
