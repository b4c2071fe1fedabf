#pragma once
// The platform log: UTF-8 lines to stderr and to a log file, the last lines kept for the state dump.
// Game diagnostics are written as given (Chinese and rich-text colour tags included); bytes that are
// not UTF-8 become U+FFFD, so the log and the state dump always read as text.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

// Levels, lowest first. A player's terminal shows warnings and errors; the log file keeps info and
// up; debug lines (a line per hit, whole tables) reach the terminal and the file only with
// setVerbose(true). The dump's tail keeps every level.
enum class Level { Debug, Info, Warning, Error };

void debug(std::string_view line);
void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);  // written as "error: " + line

// The log file's size limit: past it the file becomes FILE.1 (replacing the older one) and a new
// file starts, so a long-lived game keeps at most twice this on disk.
inline constexpr uintmax_t kFileLimit = uintmax_t(1) << 20;
// Where lines are also appended; empty path closes the file.
void setFile(const std::filesystem::path& path, uintmax_t limit = kFileLimit);
// The folder for the log: $XDG_STATE_HOME/tinyfront, else ~/.local/state/tinyfront.
std::filesystem::path stateFolder();
// Silences stderr (tests, the battle command); the tail and the file still get every line.
void setQuiet(bool quiet);
// Off: only warnings and errors reach stderr (a player's terminal), info and up the file, debug
// lines the tail alone. On (the default) every line is printed and written.
void setVerbose(bool verbose);
std::vector<std::string> tail(size_t count = 200);
// Every line since start-up (or the last clear) that contains `needle`.
size_t count(std::string_view needle);
void clear();

}  // namespace engine::log
