#pragma once
// Turns a held touch on the player's half of the ground into blue soldiers, paid from the power
// budget, each more than 1.5 units from the one placed before it.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/development_keys.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/shared_instance.h"
#include "game/rules/model_field.h"

namespace engine {
class SceneObject;
struct RaycastHit;
}  // namespace engine

namespace game {

class DrawEnergys : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawEnergys";

    static inline engine::SharedInstance<DrawEnergys> _instance;
    static DrawEnergys* Instance() { return _instance.get(); }

    DrawEnergys();

    std::vector<engine::ObjectRef> lan_people_list;
    std::string prefab_ren;  // resource path of the selected type's template; empty: none
    int select_number = 0;
    // Drawing is allowed: a view onto the model's phase (designer-editable: "isDrawWar" in the
    // template).
    rules::ModelField<bool, DrawEnergys> isDrawWar;
    engine::ObjectRef LanParent;
    int needPower = 0;
    // Placements the budget could not pay for, so far: the battle panel says why.
    int shortOfPower = 0;

    void OnSelectPrefab(int select_index);
    void OnCreatePeople(const engine::Vec3& pos);
    // The same placement for a touch the UI does not stand in (a replay's input).
    void placeSoldier(const engine::Vec3& pos);
    void BackLast();
    void OnCleanList();
    void GetAttackBlood(int _type, engine::SceneObject* _go);

    // The drawing rule for the first thing the touch ray met this frame.
    void drawAt(const engine::RaycastHit& hit);

    void load(const nlohmann::json& properties) override;
    void awake() override;
    void start() override;
    void update() override;

private:
    void draw();
    // Whether the touch is over a UI element (the kit claims the pointer in the input phase).
    bool touchOverUI() const;
    // The clear and undo keys (in battle_debug_keys.cpp, with the level keys).
    engine::DevelopmentKeys makeDevelopmentKeys();
    engine::DevelopmentKeys developmentKeys_;
};

}  // namespace game
