/*
 * Funnels every level through one write, which makes the text valid UTF-8 and then, under one
 * lock, offers it to stderr, the file and an in-memory tail. The quiet and verbose switches and
 * the line's level decide on the first two; the tail takes every line and drops the oldest past
 * 2000. Reading back, counting and clearing work on that memory alone.
 */
#include "engine/log.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>

#include "engine/utf8.h"

namespace engine::log {
namespace {

struct Sink {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::ofstream file;
    std::filesystem::path path;
    uintmax_t size = 0, limit = kFileLimit;
    bool quiet = false;
    bool verbose = true;
    static constexpr size_t kKeep = 2000;
};

// Built on first use, so a line logged during another file's static initialisation finds it ready.
Sink& sink() {
    static Sink s;
    return s;
}

// Called with the lock held: the full file becomes FILE.1 (replacing the older one) and a new one
// starts. Should the rename fail the file starts afresh all the same, so the disk stays bounded.
void rotate(Sink& s) {
    s.file.close();
    std::error_code ec;
    std::filesystem::path old = s.path;
    old += ".1";
    // The error_code overload keeps a failed rename from throwing out of a log call.
    std::filesystem::rename(s.path, old, ec);
    s.file.open(s.path, std::ios::trunc);
    s.size = 0;
}

void write(std::string_view text, Level level) {
    std::string line = validUtf8(text);
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (!s.quiet && (s.verbose || level >= Level::Warning)) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open() && (s.verbose || level >= Level::Info)) {
        // The 1 is the newline: with limit 100 and size 90, a 9-character line still fits. An
        // empty file takes even a line longer than the limit, since rotating it would gain
        // nothing.
        if (s.size > 0 && s.size + line.size() + 1 > s.limit) rotate(s);
        s.file << line << '\n';
        s.file.flush();
        s.size += line.size() + 1;
    }
    s.lines.push_back(std::move(line));
    if (s.lines.size() > Sink::kKeep) s.lines.pop_front();
}

}  // namespace

void debug(std::string_view line) {
    write(line, Level::Debug);
}
void info(std::string_view line) {
    write(line, Level::Info);
}
void warn(std::string_view line) {
    write("warning: " + std::string(line), Level::Warning);
}
void error(std::string_view line) {
    write("error: " + std::string(line), Level::Error);
}

void setFile(const std::filesystem::path& path, uintmax_t limit) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.path = path;
    s.limit = limit;
    if (path.empty()) return;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    // The file is appended to, so what an earlier run left counts towards the limit.
    s.size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest uintmax_t, which would upset the limit check in
    // write.
    if (ec) s.size = 0;
}

std::filesystem::path stateFolder() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tinyfront";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "tinyfront";
    return "tinyfront-state";
}

void setQuiet(bool quiet) {
    std::lock_guard lock(sink().mutex);
    sink().quiet = quiet;
}

void setVerbose(bool verbose) {
    std::lock_guard lock(sink().mutex);
    sink().verbose = verbose;
}

std::vector<std::string> tail(size_t count) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // Asking for more than is kept gives all of it; the start iterator must not pass the deque's
    // front.
    size_t n = std::min(count, s.lines.size());
    return {s.lines.end() - static_cast<std::ptrdiff_t>(n), s.lines.end()};
}

size_t count(std::string_view needle) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    size_t n = 0;
    for (const auto& l : s.lines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

void clear() {
    std::lock_guard lock(sink().mutex);
    sink().lines.clear();
}

}  // namespace engine::log
