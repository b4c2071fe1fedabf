#pragma once
// Shared by the fuzz targets: a private scratch folder in memory, and a quiet log.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/log.h"

namespace fuzz {

// A folder of this process's own under /dev/shm (or the temp folder), made on first use.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("tinyfront-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        engine::log::setQuiet(true);
        return d;
    }();
    return dir;
}

// A copy of the folder `source` in the scratch folder, under `name`: inputs may replace its files.
inline std::filesystem::path scratchCopy(const std::filesystem::path& source, const std::string& name) {
    std::filesystem::path d = scratch() / name;
    std::filesystem::create_directories(d);
    std::filesystem::copy(
        source, d,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    return d;
}

// Held for one input: the log's kept lines go with it, so memory that outlives an input is a leak
// (libFuzzer checks each input whose allocations outnumber its frees).
struct Run {
    Run() { scratch(); }
    ~Run() { engine::log::clear(); }
};

}  // namespace fuzz
