// Automation scripts: any text is parsed; a script that parses (and writes no file) is run on a
// headless world for a bounded number of frames.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"
#include "engine/world.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    std::string text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::string error;
    if (!app::ScriptRunner::parse("fuzz.txt", text, script, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();  // every error names the line
        return 0;
    }
    // Files are the one thing a fuzzed script must not touch.
    for (const auto& c : script.commands)
        if (c.name == "dump" || c.name == "screenshot") return 0;
    engine::World world({fuzz::scratch(), "", 1});
    app::ScriptRunner runner(std::move(script), {});
    for (int frame = 0; frame < 200 && runner.beforeFrame(world); ++frame) world.step(1.0f / 60.0f);
    return 0;
}
