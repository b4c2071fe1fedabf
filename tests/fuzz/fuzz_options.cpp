// The command line's value parsers: the input is split at newlines into arguments for the
// program's options, the battle command's options and the number readers behind both.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/battle_command.h"
#include "app/options.h"
#include "engine/parse_number.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::istringstream lines(text);
    for (std::string a; std::getline(lines, a);) args.push_back(a);

    app::ParseResult r = app::parseOptions(args);
    if (r.error.empty() && !(r.options.step >= 0.001f && r.options.step <= 1.0f)) __builtin_trap();

    double d = 0;
    int32_t i = 0;
    for (const auto& a : args) {
        (void)engine::parseDecimal(a, d);
        (void)engine::parseWhole(a, i);
    }
    // The battle command reads its arguments before it touches anything; keep it off the disk, the
    // display and big sandbox battles, and without assets a good line stops at the first load.
    for (const auto& a : args)
        if (a == "--shots" || a == "--window" || a == "--offscreen" || a == "--sandbox") return 0;
    std::ostringstream out, err;
    (void)app::runBattleCommand(args, "/nonexistent-tinyfront-assets", out, err);
    return 0;
}
