// The UI package loader: any text as a package, checked as `validate` checks it, then loaded into
// a world's stage with every component built, shown and run for a few frames. The sample package's
// pictures lie beside it, so a mutated sample still finds them.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/world.h"
#include "fuzz_support.h"
#include "uikit/stage.h"
#include "uikit/validate.h"

namespace fs = std::filesystem;

namespace {

const fs::path& assets() {
    static const fs::path dir = fuzz::scratchCopy(TF_FUZZ_UI_DATA, "ui");
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    std::ofstream(assets() / "UI" / "Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    (void)uikit::validatePackageFile(assets(), "UI/Fuzz");

    engine::World world({assets(), "", 1});
    world.screen() = {540, 1080};
    uikit::Stage& stage = world.service<uikit::Stage>();
    stage.setContentScale(1200, 2400);
    try {
        uikit::Package& package = stage.addPackage("UI/Fuzz");
        int built = 0;
        for (const auto& [name, description] : package.components()) {
            if (++built > 16) break;
            try {
                auto c = stage.createObject(package.name(), name);
                c->makeFullScreen();
                stage.root().addChild(c);
            } catch (const engine::ContentError&) {
            }
        }
    } catch (const engine::ContentError&) {
        // A broken package is reported, which is the point.
    }
    world.input().pointerPress({270, 540});
    world.step(1.0f / 60.0f);
    world.input().pointerRelease();
    world.step(1.0f / 60.0f);
    (void)world.dumpState().dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return 0;
}
