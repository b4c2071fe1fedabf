#include "game/battle/sandbox.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay_recorder.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_manager.h"
#include "game/rules/game_model.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kSpacing = 1.6f;       // between neighbours in a row and between rows
constexpr float kBlueFront = -0.5f;    // the blue front row, just behind the border at z 1.2
constexpr float kRedFront = 3.0f;      // the red front row, where the levels' first spawn row stands
constexpr float kGroundMargin = 4.0f;  // ground beyond the outermost soldiers

// Soldiers a side of each type, in the order the rows stand from the front: a quarter shield
// bearers, two fifths infantry, a quarter archers, a tenth artillery (the rest infantry).
std::vector<std::pair<int, int>> mix(int n) {
    int shields = n / 4, archers = n / 4, artillery = n / 10;
    int infantry = n - shields - archers - artillery;
    return {{3, shields}, {1, infantry}, {2, archers}, {4, artillery}};
}

int rowWidth(int perSide) {
    // Twice as wide as deep: the armies meet on a broad front.
    return std::max(1, int(std::ceil(std::sqrt(2.0 * perSide))));
}

}  // namespace

std::vector<std::pair<int, Vec3>> SandboxArmy(int perSide, bool red) {
    std::vector<std::pair<int, Vec3>> out;
    if (perSide <= 0) return out;
    out.reserve(size_t(perSide));
    const int width = rowWidth(perSide);
    int row = 0, column = 0;
    for (const auto& [type, count] : mix(perSide)) {
        for (int i = 0; i < count; ++i) {
            float x = (float(column) - float(width - 1) / 2) * kSpacing;
            float depth = float(row) * kSpacing;
            out.push_back({type, {x, 0, red ? kRedFront + depth : kBlueFront - depth}});
            if (++column == width) {
                column = 0;
                ++row;
            }
        }
    }
    return out;
}

int PlaceSandbox(battle::BattleStage& stage, DrawEnergys& drawing, SceneManage& enemy, int perSide,
                 int level) {
    // One input of the battle: a replay places both armies again, not each soldier.
    battle::ReplayRecorder& recorder = stage.world().service<battle::ReplayRecorder>();
    recorder.sandbox(perSide);
    recorder.mute(true);
    const auto red = SandboxArmy(perSide, true);
    const auto blue = SandboxArmy(perSide, false);
    enemy.OnCreateArmy(red, level);

    // The blue army is drawn as a player draws, paid from a budget that holds it exactly.
    drawing.OnCleanList();
    int budget = 0;
    for (const auto& [type, at] : blue) budget += DataManager::BingRecord(type).Power;
    stage.model().setPower(budget);
    int placed = 0;
    for (const auto& [type, at] : blue) {
        size_t before = drawing.lan_people_list.size();
        drawing.OnSelectPrefab(type);
        drawing.OnCreatePeople(at);
        if (drawing.lan_people_list.size() > before) ++placed;
    }
    recorder.mute(false);

    // Stretch the ground (the battlefield's "ground" child) under both armies.
    if (engine::SceneObject* field = stage.battlefield())
        if (engine::SceneObject* ground = field->findChild("ground")) {
            float minX = 0, maxX = 0, minZ = kBlueFront, maxZ = kRedFront;
            for (const auto* army : {&red, &blue})
                for (const auto& [type, at] : *army) {
                    minX = std::min(minX, at.x);
                    maxX = std::max(maxX, at.x);
                    minZ = std::min(minZ, at.z);
                    maxZ = std::max(maxZ, at.z);
                }
            Vec3 scale = ground->localScale();
            Vec3 local = ground->localPosition();
            scale.x = std::max(scale.x, maxX - minX + 2 * kGroundMargin);
            float depth = maxZ - minZ + 2 * kGroundMargin;
            if (depth > scale.z) {
                scale.z = depth;
                local.z = (minZ + maxZ) / 2;
            }
            ground->setLocalScale(scale);
            ground->setLocalPosition(local);
        }
    return placed;
}

}  // namespace game
