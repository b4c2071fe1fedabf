/*
 * Places blue soldiers while the pointer is held and charges each to the power budget. Each frame
 * update() leads to draw(), which casts the touch ray; drawAt() applies the ground and spacing
 * rules, OnCreatePeople() drops touches over the UI, and placeSoldier() pays, spawns and records.
 * lan_people_list keeps the order of placement, which both the spacing rule and the undo rely on,
 * and its entries can go dead when soldiers are destroyed elsewhere. awake() makes the parent that
 * the soldiers hang under, so it has to run before the first placement.
 */
#include "game/battle/draw_energys.h"

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/json_util.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/people.h"
#include "game/battle/replay_recorder.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/data/formats.h"

namespace game {

namespace {

// In the order of unit types 1 to 4: type 1 uses slot 0, type 4 uses slot 3.
const char* const kLanTemplates[] = {"Peoples/lan/bubing_lan", "Peoples/lan/gongjianshou_lan",
                                     "Peoples/lan/dunpaibing_lan", "Peoples/lan/paobing_lan"};

constexpr float kPlayerSideZ = 1.2f;
constexpr float kSpacing = 1.5f;

}  // namespace

// isDrawWar reads and writes the model's phase. Setting it false goes to Home only from Drawing,
// so clearing it during a fight leaves the fight's phase alone.
DrawEnergys::DrawEnergys()
    : isDrawWar(
          *this, [](const rules::GameModel& m) { return m.phase() == rules::Phase::Drawing; },
          [](rules::GameModel& m, bool on) {
              if (on)
                  m.openDrawing();
              else if (m.phase() == rules::Phase::Drawing)
                  m.setPhase(rules::Phase::Home);
          }) {}

void DrawEnergys::load(const nlohmann::json& p) {
    // Assigned only when the property is present: writing the default false would itself push a
    // model in Drawing back to Home.
    if (p.contains("isDrawWar")) isDrawWar = engine::json_util::get(p, "isDrawWar", false);
}

void DrawEnergys::awake() {
    _instance = this;
    developmentKeys_ = makeDevelopmentKeys();
    LanParent = world().createObject("Lan");
}

void DrawEnergys::start() {
    lan_people_list.clear();
    OnSelectPrefab(1);
}

void DrawEnergys::update() {
    engine::Input& input = world().input();
    if (input.pointerHeld() && isDrawWar) draw();
    developmentKeys_.update(input);
}

void DrawEnergys::draw() {
    engine::Camera* camera = world().mainCamera();
    if (!camera) return;
    engine::Ray ray = camera->screenPointToRay(world().input().pointerPosition(), world().screen());
    engine::RaycastHit hit;
    if (engine::physics::raycast(world(), ray, hit)) drawAt(hit);
}

void DrawEnergys::drawAt(const engine::RaycastHit& hit) {
    if (!hit.collider) return;
    // The ray's first hit decides, so a collider in front of the ground blocks the placement. A
    // point exactly at z 1.2 is already outside the player's half.
    if (!hit.collider->object().compareTag("Plane") || !(hit.point.z < kPlayerSideZ)) return;

    if (lan_people_list.empty()) {
        OnCreatePeople(hit.point);
        return;
    }
    // Only the soldier placed last is compared, so a stroke that turns back may crowd earlier ones.
    engine::SceneObject* last = lan_people_list.back().get();
    // With the last soldier at x 0, a touch at x 1.4 on the same line places nobody and one at 1.6
    // does. If the last soldier is gone, no spacing applies.
    if (!last || engine::Vec3::distance(hit.point, last->position()) > kSpacing) OnCreatePeople(hit.point);
}

void DrawEnergys::OnSelectPrefab(int select_index) {
    // Only the four unit types have soldiers; any other choice keeps the current one, so the
    // type, its cost and its template always agree.
    if (select_index < 1 || select_index > 4) {
        engine::log::warn("DrawEnergys: unit type " + std::to_string(select_index) +
                          " does not exist; the selection stays " + std::to_string(select_number));
        return;
    }
    const data::BingLockBase& record = DataManager::BingRecord(select_index);
    select_number = select_index;
    needPower = record.Power;
    prefab_ren = kLanTemplates[select_index - 1];
}

bool DrawEnergys::touchOverUI() const {
    return world().input().pointerOverUI();
}

void DrawEnergys::OnCreatePeople(const engine::Vec3& pos) {
    if (touchOverUI()) return;
    placeSoldier(pos);
}

// All the checks come before anything is created, so a refused placement leaves no object and
// spends nothing. Power equal to the cost is enough.
void DrawEnergys::placeSoldier(const engine::Vec3& pos) {
    if (prefab_ren.empty()) return;
    rules::GameModel& model = rules::GameModel::Of(world());
    if (!battle::BattleStage::Current()) return;
    if (model.power() < needPower) {
        ++shortOfPower;
        return;
    }

    engine::SceneObject* soldier = world().instantiate(prefab_ren);
    model.spendPower(needPower);
    soldier->setPosition(pos);
    soldier->setParent(LanParent.get(), true);
    soldier->addComponent<People>()->bing_type = select_number;
    soldier->setTag("lan");
    // Must follow addComponent, since without a People component it returns at once, and must
    // precede the recorder, which is handed the resulting attack and blood.
    GetAttackBlood(select_number, soldier);
    lan_people_list.emplace_back(soldier);
    if (const People* people = soldier->getComponent<People>())
        world().service<battle::ReplayRecorder>().placed(select_number, pos, people->attack, people->blood);
}

// The recorder hears of every call, even one that only drops dead entries or finds the list empty.
void DrawEnergys::BackLast() {
    world().service<battle::ReplayRecorder>().undone();
    // Soldiers lost in battle are not refunded: dead entries at the end are dropped, and the undo
    // touches nobody else.
    if (!lan_people_list.empty() && !lan_people_list.back()) {
        while (!lan_people_list.empty() && !lan_people_list.back()) lan_people_list.pop_back();
        return;
    }
    if (lan_people_list.empty()) return;
    engine::SceneObject* last = lan_people_list.back().get();
    People* people = last->getComponent<People>();
    // The refund follows the soldier's own type, not the current selection: place a type 4, select
    // type 1, undo, and type 4's cost comes back.
    if (battle::BattleStage::Current() && people)
        rules::GameModel::Of(world()).refundPower(DataManager::BingRecord(people->bing_type).Power);
    world().destroy(last);
    lan_people_list.pop_back();
}

// Unlike BackLast(), this refunds no power. The selection returns to type 1.
void DrawEnergys::OnCleanList() {
    for (engine::ObjectRef& soldier : lan_people_list)
        if (engine::SceneObject* o = soldier.get()) world().destroy(o);
    lan_people_list.clear();
    OnSelectPrefab(1);
}

// Stats come from the unit type and the saved upgrade total at the moment of the call; a later
// upgrade does not reach this soldier unless it is called again.
void DrawEnergys::GetAttackBlood(int _type, engine::SceneObject* _go) {
    if (!_go) return;
    People* people = _go->getComponent<People>();
    if (!people) return;
    int step = rules::GameModel::Of(world()).saved().totalUpgrades();
    data::UnitStats stats = DataManager::UpgradeUnitStats(step, _type);
    people->attack = stats.attack;
    people->blood = stats.blood;
}

}  // namespace game
