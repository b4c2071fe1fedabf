/*
 * Lays out the red army of a battlefield and replaces it when the level changes. Spawn markers
 * gathered in awake are paired by index with the level's layout, and start builds the first army
 * from the stage's current level. Both ways of making an army look up the level before they
 * destroy the standing one, then build soldier by soldier through the same steps. The type and
 * template chosen last are kept in members between those steps.
 */
#include "game/battle/scene_manage.h"

#include "engine/content_error.h"
#include "engine/mesh_renderer.h"
#include "engine/object.h"
#include "engine/physics/collider.h"
#include "engine/world.h"
#include "game/battle/battle_stage.h"
#include "game/battle/people.h"
#include "game/battle/replay_recorder.h"
#include "game/data/data_manager.h"
#include "game/data/formats.h"
#include "game/data/level_range.h"
#include "game/rules/game_model.h"

namespace game {

namespace {

// Indexed by unit type minus one, so the order must follow the type numbers: type 3 takes the
// third path.
const char* const kHongTemplates[] = {"Peoples/hong/bubing_hong", "Peoples/hong/gongjianshou_hong",
                                      "Peoples/hong/dunpaibing_hong", "Peoples/hong/paobing_hong"};

}  // namespace

void SceneManage::awake() {
    Instance = this;
    developmentKeys_ = makeDevelopmentKeys();
    HongParent = world().createObject("Hong");
    all_pos_list.clear();
    hong_people_list.clear();

    engine::SceneObject* weizhi = object().findChild("weizhi");
    if (!weizhi) throw engine::ContentError("battlefield \"" + object().name() + "\": no child \"weizhi\"");
    // The markers stay as invisible, non-colliding points.
    for (engine::SceneObject* marker : weizhi->children()) {
        if (auto* box = marker->getComponent<engine::BoxCollider>()) marker->removeComponent(box);
        if (auto* mesh = marker->getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
        // The order of the children fixes which layout entry each marker gets.
        all_pos_list.emplace_back(marker);
    }
}

void SceneManage::start() {
    if (battle::BattleStage* stage = battle::BattleStage::Current()) OnCreatePeople(stage->model().level());
}

// References that no longer resolve are skipped, so soldiers already gone do no harm here.
void SceneManage::destroyArmy() {
    for (engine::ObjectRef& soldier : hong_people_list)
        if (engine::SceneObject* o = soldier.get()) world().destroy(o);
    hong_people_list.clear();
}

void SceneManage::OnCreatePeople(int _game_level) {
    const data::LevelBase& level = DataManager::LevelRecord(_game_level);
    // Read the whole layout first: a broken one is reported and leaves the standing army alone.
    const std::vector<int32_t> layout = data::LevelLayout(level, all_pos_list.size());
    destroyArmy();

    // Entry i belongs to marker i, and values below 1 leave it empty: a layout of 0, 3, 1 puts
    // type 3 on the second marker and type 1 on the third.
    for (size_t i = 0; i < layout.size(); ++i) {
        int v = layout[i];
        if (v < 1) continue;
        engine::SceneObject* spawn = all_pos_list[i].get();
        if (!spawn) continue;  // a marker the designer removed at run time holds no soldier
        createSoldier(v, spawn->position(), _game_level);
    }
    // The red soldiers' attack clocks run from now: a replay counts the time to the battle from here.
    world().service<battle::ReplayRecorder>().armyLaidOut(_game_level);
}

// Unlike OnCreatePeople it does not report to the recorder and ignores the markers.
void SceneManage::OnCreateArmy(const std::vector<std::pair<int, engine::Vec3>>& soldiers, int _game_level) {
    DataManager::LevelRecord(_game_level);  // an unknown level leaves the standing army alone
    destroyArmy();
    for (const auto& [type, at] : soldiers) createSoldier(type, at, _game_level);
}

void SceneManage::createSoldier(int type, const engine::Vec3& at, int level) {
    // Must come first: OnSelectPrefab sets the select_number read below.
    engine::SceneObject* soldier = world().instantiate(OnSelectPrefab(type));
    soldier->setPosition(at);
    soldier->setLocalEulerAngles({0, 180, 0});
    soldier->addComponent<People>()->bing_type = select_number;
    soldier->setParent(HongParent.get(), true);
    soldier->setTag("hong");
    // Needs the People component added above, or it would return without setting stats.
    GetAttackBlood(level, select_number, soldier);
    hong_people_list.emplace_back(soldier);
}

// A type outside 1 to 4 still changes select_number but keeps the previous path: 7 after 3 returns
// the type 3 template.
std::string SceneManage::OnSelectPrefab(int select_index) {
    select_number = select_index;
    if (select_index >= 1 && select_index <= 4) prefab_hong = kHongTemplates[select_index - 1];
    return prefab_hong;
}

void SceneManage::GetAttackBlood(int _level, int _type, engine::SceneObject* _go) {
    // A type without a stat pair keeps the attack and blood it already has.
    if (!data::StatPairKey(_type) || !_go) return;
    People* people = _go->getComponent<People>();
    if (!people) return;
    data::UnitStats stats = DataManager::LevelUnitStats(_level, _type);
    people->attack = stats.attack;
    people->blood = stats.blood;
}

void SceneManage::changeLevel(int delta) {
    battle::BattleStage* stage = battle::BattleStage::Current();
    if (!stage) return;
    rules::GameModel& model = stage->model();
    // The home panel follows the model's announcement.
    if (model.stepLevel(delta)) OnCreatePeople(model.level());
}

void SceneManage::update() {
    developmentKeys_.update(world().input());
}

// The soldiers hang under HongParent, which awake creates apart from the battlefield object, so
// both are destroyed explicitly.
void SceneManage::onDisable() {
    if (engine::SceneObject* parent = HongParent.get()) world().destroy(parent);
    destroyArmy();
    Instance.resetIf(this);
}

}  // namespace game
