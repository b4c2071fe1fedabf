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
#include <vector>

#include "engine/log.h"
#include "engine/platform/durable_files.h"
#include "engine/save_lock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path backupOf(const fs::path& file) {
    return fs::path(file.string() + ".bak");
}

bool writeAll(int fd, const std::string& text, std::string& why) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// This process's temporary file: a name of its own, so that no other program's write can reach it.
fs::path temporaryOf(const fs::path& file) {
    return fs::path(file.string() + ".tmp-" + std::to_string(::getpid()));
}

// The live file becomes the backup by a second name for the same bytes, then the new text is
// renamed over the live name: at no instant is there no live file.
bool writeDurably(const fs::path& path, const std::string& text, std::string& why) {
    const fs::path tmp = temporaryOf(path);
    // Made new, never opened through a link: whatever lies under the name (a stale file of a killed
    // run, a link planted there) goes first, and a file that appears meanwhile fails the write.
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, text, why);
    if (ok && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    fs::path bak = backupOf(path);
    if (::access(path.c_str(), F_OK) == 0) {
        ::unlink(bak.c_str());
        if (::link(path.c_str(), bak.c_str()) != 0) {
            // A file system without hard links: copy the live file instead.
            std::error_code ec;
            fs::copy_file(path, bak, fs::copy_options::overwrite_existing, ec);
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    int dir = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

const char* kindName(Preferences::Kind k) {
    return k == Preferences::Kind::Int ? "a 32-bit integer" : "a string";
}

// A name for the damaged file that no earlier one has taken.
fs::path asideName(const fs::path& file) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::string base = file.string() + ".damaged-" + std::to_string(stamp);
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

// Temporary files that killed runs left; only while the lock is held, so no other program writes any.
void removeStaleTemporaries(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".tmp";
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::vector<fs::path> stale;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0) stale.push_back(it->path());
    for (const fs::path& p : stale) fs::remove(p, ec);
}

}  // namespace

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    if (file_.empty()) return;
    const fs::path given = file_;
    file_ = followLinks(given);
    lock_ = SaveLock::acquire(file_);
    if (file_ != given)
        log::info("preferences: " + given.string() + " is a link; saving to " + file_.string());
    if (lock_->held()) removeStaleTemporaries(file_);
    load();
}

fs::path Preferences::defaultFile() {
    // The user's data directory, as phones and desktops keep it.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "tinyfront" / "prefs.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "tinyfront" / "prefs.json";
    return fs::path("tinyfront-prefs.json");
}

bool Preferences::parse(const fs::path& path, Values& out, std::string& why) const {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "is not a regular file";
        return false;
    }
    uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileBytes) {
        why = "is larger than 1 MiB (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // One byte more than the size seen: a file that grew meanwhile still shows as too large.
    std::string text(size_t(ec ? kMaxFileBytes : size) + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        why = "is larger than 1 MiB";
        return false;
    }
    // The JSON reader takes a NUL byte for the end of the text: whatever followed it would be lost
    // without a word. The whole file must be the object.
    if (size_t nul = text.find('\0'); nul != std::string::npos) {
        why = "holds a NUL byte at byte " + std::to_string(nul);
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Out-of-range numbers (1e400) land here as well as torn text.
        why = std::string("is not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        why = "is not a JSON object";
        return false;
    }
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    for (auto& [key, v] : j.items()) {
        // Unsigned values are read as unsigned: read as int64 they would wrap.
        bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= uint64_t(hi)
                        : v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
        Kind kind;
        if (fits) {
            out[key] = static_cast<int32_t>(v.get<int64_t>());
            kind = Kind::Int;
        } else if (v.is_string()) {
            out[key] = v.get<std::string>();
            kind = Kind::String;
        } else {
            why = "has a value under \"" + key + "\" that is neither a 32-bit integer nor a string";
            return false;
        }
        if (auto want = kinds_.find(key); want != kinds_.end() && want->second != kind) {
            why = "holds " + std::string(kindName(kind)) + " under \"" + key + "\", which must be " +
                  kindName(want->second);
            return false;
        }
    }
    return true;
}

void Preferences::load() {
    std::error_code ec;
    fs::path bak = backupOf(file_);
    bool exists = fs::exists(fs::symlink_status(file_, ec));
    if (!exists) {
        // A crash before the first write completed, or a file removed by hand: the backup is it.
        std::string why;
        Values fromBackup;
        if (fs::exists(bak, ec) && parse(bak, fromBackup, why)) {
            values_ = std::move(fromBackup);
            log::warn("preferences: " + file_.string() + " was missing; restored the last good copy");
            save();
        }
        return;
    }
    if (!fs::is_regular_file(file_, ec)) {
        // Not ours to move: a folder or a device under the save's name. Play on from the backup,
        // in memory; the first write will say that it cannot be saved.
        Values fromBackup;
        std::string why;
        bool haveBackup = fs::exists(bak, ec) && parse(bak, fromBackup, why);
        if (haveBackup) values_ = std::move(fromBackup);
        log::error("preferences: " + file_.string() + " is not a regular file; " +
                   (haveBackup ? "using the last good copy " + bak.string()
                               : std::string("starting from defaults")));
        return;
    }
    std::string why;
    Values parsed;
    if (parse(file_, parsed, why)) {
        values_ = std::move(parsed);
        return;
    }
    // Set the damaged file aside, never overwrite it: a player's progress may still be recovered.
    fs::path aside = asideName(file_);
    fs::rename(file_, aside, ec);
    std::string asideWhat =
        ec ? "could not be set aside (" + ec.message() + ")" : "set aside as " + aside.string();
    platform::durableFilesWritten();
    std::string backupWhy;
    Values fromBackup;
    if (fs::exists(bak, ec) && parse(bak, fromBackup, backupWhy)) {
        values_ = std::move(fromBackup);
        log::error("preferences: " + file_.string() + " " + why + "; " + asideWhat +
                   ", using the last good copy " + bak.string());
        save();
    } else {
        log::error("preferences: " + file_.string() + " " + why + "; " + asideWhat +
                   ", no good copy to use: starting from defaults");
    }
}

void Preferences::expect(const std::map<std::string, Kind>& kinds) {
    kinds_.insert(kinds.begin(), kinds.end());
    for (const auto& [key, kind] : kinds_) {
        auto it = values_.find(key);
        if (it == values_.end()) continue;
        bool isInt = std::holds_alternative<int32_t>(it->second);
        if (isInt == (kind == Kind::Int)) continue;
        // Read again, now knowing the kinds: the damaged file goes through the damage path.
        values_.clear();
        if (file_.empty()) return;
        load();
        return;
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
    for (const auto& entry : values_) std::visit([&](const auto& x) { j[entry.first] = x; }, entry.second);
    return j;
}

void Preferences::save() {
    if (file_.empty()) return;
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    std::string why;
    std::string text = toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    bool ok = text.size() <= kMaxFileBytes && writeDurably(file_, text, why);
    if (text.size() > kMaxFileBytes) why = "the preferences would exceed 1 MiB";
    if (!ok && !writeFailing_)
        log::error("preferences: cannot write " + file_.string() + ": " + why +
                   "; progress is kept only until the game ends");
    else if (ok && writeFailing_)
        log::info("preferences: " + file_.string() + " is written again");
    writeFailing_ = !ok;
    platform::durableFilesWritten();
}

}  // namespace engine
