/*
 * Folds the blue army, the red army, the outcome text and the frame into one FNV-1a value, in that
 * fixed order. Values go in as raw bytes, so changing a field's type or its place changes the hash
 * of every fight.
 */
#include "game/battle/fight_hash.h"

#include <cstdio>

#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/draw_energys.h"
#include "game/battle/people.h"
#include "game/battle/scene_manage.h"

namespace game::battle {

namespace {

void addArmy(Fnv1a& hash, engine::SceneObject* parent) {
    if (!parent) {
        // Keeps a missing parent distinct from an empty army, which adds only a count of 0.
        hash.add(uint32_t(0xffffffff));
        return;
    }
    uint32_t n = 0;
    for (engine::SceneObject* soldier : parent->children()) {
        const People* p = soldier->getComponent<People>();
        if (!p || soldier->isDestroyed()) continue;
        const engine::Vec3 at = soldier->position();
        hash.add(int32_t(p->bing_type));
        hash.add(p->blood);
        hash.add(at.x);
        hash.add(at.y);
        hash.add(at.z);
        ++n;
    }
    // The count closes each army, marking where blue ends and red begins.
    hash.add(n);
}

}  // namespace

uint64_t FightHash(const std::string& outcome, int64_t frame) {
    Fnv1a hash;
    DrawEnergys* drawing = DrawEnergys::Instance();
    SceneManage* enemy = SceneManage::Instance.get();
    addArmy(hash, drawing ? drawing->LanParent.get() : nullptr);
    addArmy(hash, enemy ? enemy->HongParent.get() : nullptr);
    hash.bytes(outcome.data(), outcome.size());
    hash.add(frame);
    return hash.h;
}

std::string HashText(uint64_t hash) {
    // Sixteen digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)hash);
    return text;
}

}  // namespace game::battle
