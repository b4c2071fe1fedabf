// Object templates and scenes: any text as a template (or, with an "objects" list, a scene) built
// in a headless world over the shipped assets, so its includes reach the real templates, then run
// for a few frames. Content errors are expected; a crash, a sanitizer report or any other escaping
// exception is a finding.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "game/register.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    nlohmann::json d = nlohmann::json::parse(data, data + size, nullptr, false);
    if (d.is_discarded()) return 0;  // the JSON reader itself is not ours to test
    engine::World world({TF_SOURCE_ASSETS, "", 1});
    game::install(world);
    auto guarded = [&](const nlohmann::json& od) {
        try {
            world.build(od, nullptr, "Fuzz/input");
        } catch (const engine::ContentError&) {
        }
    };
    if (d.is_object() && d.contains("objects") && d["objects"].is_array())
        for (const auto& od : d["objects"]) guarded(od);
    else
        guarded(d);
    for (int i = 0; i < 3; ++i) world.step(1.0f / 30.0f);
    (void)world.dumpState().dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return 0;
}
