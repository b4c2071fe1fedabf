#pragma once
// The enemy army of one battlefield: its spawn points, the parent "Hong" and the red soldiers laid
// out from the level's layout.

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/development_keys.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/shared_instance.h"

namespace engine {
class SceneObject;
}

namespace game {

class SceneManage : public engine::Component {
public:
    static constexpr const char* kTypeName = "SceneManage";

    // The enemy army component of the live battlefield.
    static inline engine::SharedInstance<SceneManage> Instance;

    std::vector<engine::ObjectRef> all_pos_list;
    int select_number = 0;
    std::string prefab_hong;  // resource path of the template chosen last; empty: none yet
    std::vector<engine::ObjectRef> hong_people_list;
    engine::ObjectRef HongParent;

    // (Re)builds the red army of a level.
    void OnCreatePeople(int _game_level);
    // Replaces the red army by soldiers of the given types at the given points, with the level's
    // stats (sandbox battles of any size).
    void OnCreateArmy(const std::vector<std::pair<int, engine::Vec3>>& soldiers, int _game_level);
    // Remembers the type; for 1 to 4 loads its template. Returns the template chosen last.
    std::string OnSelectPrefab(int select_index);
    void GetAttackBlood(int _level, int _type, engine::SceneObject* _go);

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void destroyArmy();
    void createSoldier(int type, const engine::Vec3& at, int level);
    void changeLevel(int delta);
    // The level keys (in battle_debug_keys.cpp, with the drawing's).
    engine::DevelopmentKeys makeDevelopmentKeys();
    engine::DevelopmentKeys developmentKeys_;
};

}  // namespace game
