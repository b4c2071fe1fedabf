// The save-file loader: any bytes as prefs.json, with and without a good backup beside it. The
// store must load (or set the file aside) and answer every question without a crash.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/preferences.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    const fs::path dir = fuzz::scratch() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    bool withBackup = size > 0 && (data[0] & 1);
    if (withBackup) std::ofstream(fs::path(file.string() + ".bak")) << R"({"Data_Game_Level": 3})";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    engine::Preferences p(file);
    p.expect({{"Data_Game_Level", engine::Preferences::Kind::Int},
              {"Data_Total_Gold", engine::Preferences::Kind::Int},
              {"Data_player_offline_time", engine::Preferences::Kind::String}});
    (void)p.getInt("Data_Game_Level");
    (void)p.getString("Data_player_offline_time");
    (void)p.toJson().dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    p.setInt("Data_Total_Gold", 1);
    // What was written reads back the same.
    engine::Preferences again(file);
    if (again.toJson() != p.toJson()) __builtin_trap();
    return 0;
}
