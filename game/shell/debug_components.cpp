/*
 * Two scene components that take a name from their properties in load and check it in start. An
 * empty template name throws there, before the repeating timer is set, while an empty target name
 * leaves the distance logger idle. After that, one spawns copies on the timer or a key press and
 * the other measures in update.
 */
#include "game/shell/debug_components.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/world.h"

namespace game {

void TestFire::load(const nlohmann::json& properties) {
    prefab = engine::json_util::get<std::string>(properties, "prefab", "");
}

void TestFire::start() {
    if (prefab.empty()) throw engine::ContentError("TestFire: field 'prefab' names no template");
    invokeRepeating([this] { onss(); }, 1.0f, 0.3f);
}

void TestFire::update() {
    if (world().input().keyDown("F")) onss();
}

void TestFire::onss() {
    world().instantiate(prefab, object().position(), engine::Quat{});
}

void TestVectics::load(const nlohmann::json& properties) {
    targetName_ = engine::json_util::get<std::string>(properties, "Target", "");
}

void TestVectics::start() {
    // A Target assigned beforehand wins over the name; only a name that finds nothing is an error.
    if (Target || targetName_.empty()) return;
    Target = world().find(targetName_);
    if (!Target) throw engine::ContentError("TestVectics: no scene object named \"" + targetName_ + "\"");
}

void TestVectics::update() {
    engine::SceneObject* target = Target.get();
    engine::Camera* camera = world().mainCamera();
    if (!target || !camera) return;
    float d = engine::Vec3::distance(camera->object().position(), target->position());
    char buf[32];
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 140000
    // The browser build's libc++ has no floating-point to_chars: the shortest %g that reads back.
    for (int digits = 1; digits <= 9; ++digits) {
        // Nine significant digits read any finite float back exactly; 2.25 tries "2", then "2.2",
        // and stops at "2.25".
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(d));
        if (std::strtof(buf, nullptr) == d) break;
    }
    engine::log::info("距离===" + std::string(buf));
#else
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    // to_chars writes no terminating zero, so res.ptr marks the end.
    engine::log::info("距离===" + std::string(buf, res.ptr));
#endif
}

}  // namespace game
