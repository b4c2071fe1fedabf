#include "game/battle/people.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/shared_interface.h"
#include "engine/world.h"
#include "game/audio/fight_sounds.h"
#include "game/battle/battle_stage.h"
#include "game/battle/draw_energys.h"
#include "game/battle/missile.h"
#include "game/battle/target_index.h"
#include "game/data/data_manager.h"
#include "game/rules/game_model.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kNoTargetDistance = 100000000;
constexpr float kDeathHeight = -20;

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The attack's debug line, one at every shot: put together in place rather than from temporary
// strings (a tag too long for the buffer takes the slow way).
void logAttack(const std::string& tag, int type) {
    static constexpr std::string_view kHead = "攻击======步兵  盾兵 ===============";
    static constexpr std::string_view kType = "    type== ";
    char line[160];
    constexpr size_t kNumber = 12;  // an int's digits and sign
    if (tag.size() > sizeof(line) - kHead.size() - kType.size() - kNumber) {
        engine::log::debug(std::string(kHead) + tag + std::string(kType) + std::to_string(type));
        return;
    }
    char* at = line;
    at = std::copy(kHead.begin(), kHead.end(), at);
    at = std::copy(tag.begin(), tag.end(), at);
    at = std::copy(kType.begin(), kType.end(), at);
    at = std::to_chars(at, line + sizeof(line), type).ptr;
    engine::log::debug(std::string_view(line, size_t(at - line)));
}

}  // namespace

float People::AttackBFB(int ziji, int bieren) {
    const data::BingLockBase& defender = DataManager::BingRecord(ziji);
    switch (bieren) {
        case 1:
            return defender.Attack1;
        case 2:
            return defender.Attack2;
        case 3:
            return defender.Attack3;
        default:
            return defender.Attack4;
    }
}

void People::start() {
    // The world asks for the turn and phase state ahead of each update, with the fields above.
    setHotData(&model_);
    dis_number = 0;
    _animator = object().getComponent<engine::Animator>();

    auto* capsule = object().addComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->height = 2;
    capsule->radius = 0.45f;
    capsule->isTrigger = true;
    // Only projectiles hurt through the trigger: other soldiers' capsules are never tested.
    capsule->contactLayers = engine::Collider::layerBit(Missile::kLayer);
    _capsuleCollider = capsule;

    object().addComponent<engine::Rigidbody>()->useGravity = false;

    auto* controller = object().addComponent<engine::CharacterController>();
    controller->center = {0, 0.75f, 0};
    controller->height = 1.5f;
    controller->radius = 0.38f;
    controller->slopeLimit = 0;
    _Character = controller;

    const data::BingLockBase& record = DataManager::BingRecord(bing_type);
    count_range = record.FireDis;
    speed = record.Speed;
    if (!(record.FireTime > 0))
        throw engine::ContentError("Configs/BingLockBase: unit type " + std::to_string(bing_type) +
                                   ": FireTime must be positive, is " + std::to_string(record.FireTime));
    invokeRepeating([this] { OnAnimator1(); }, 1, record.FireTime);

    duifang_tag = object().tag() == "hong" ? "lan" : "hong";
}

const rules::GameModel& People::model() const {
    if (!model_) model_ = &rules::GameModel::Of(world());
    return *model_;
}

std::optional<rules::Phase> People::phase() const {
    // Asked every soldier-frame. While his own world is the current one (its step) its stage is
    // read where that world keeps it, without looking the slot up again; otherwise the current
    // world's, as everywhere.
    engine::World& own = object().world();
    const battle::BattleStage* stage = nullptr;
    if (engine::World::current() == &own) {
        if (!stageSlot_) stageSlot_ = battle::BattleStage::SlotIn(own);
        if (stageSlot_) stage = stageSlot_->get();
    } else {
        stage = battle::BattleStage::Current();
    }
    if (!stage) return std::nullopt;
    return model().phase();
}

bool People::fightRunning() const {
    return phase() == rules::Phase::Fighting;
}

void People::writeState(int value) {
    lastState = value;
    if (engine::Animator* animator = _animator.get()) animator->setInteger("State", value);
}

// The target rule: candidates in the engine's order, strictly nearer than the stored bar. The
// world's target index answers it without the scan, choice for choice; the scan below stays as the
// reference the index is held to (`tinyfront battle --targeting literal`).
TargetIndex& People::targetIndex() {
    if (!index_) index_ = &world().service<TargetIndex>();
    return *index_;
}

void People::GetTarget() {
    TargetIndex& index = index_ ? *index_ : targetIndex();
    if (index.mode == Targeting::Literal) {
        GetTargetLiteral();
        return;
    }
    if (!target) _distance = kNoTargetDistance;
    int only = 0;
    if (bing_type == 4) {
        if (index.hasType(duifang_tag, 2))
            only = 2;
        else if (index.hasType(duifang_tag, 4))
            only = 4;
    }
    TargetIndex::Pick pick = index.nearest(duifang_tag, object().position(), only, _distance);
    if (pick.object) {
        // Walking at him, the same enemy is picked again every frame, only nearer: the reference
        // already held is kept rather than made anew.
        if (target.get() != pick.object) target = pick.object;
        _distance = pick.distance;
    }
    if (engine::SceneObject* t = target.get()) face(t->position());
}

void People::GetTargetLiteral() {
    std::vector<engine::SceneObject*> candidates;
    for (engine::SceneObject* o : world().findWithTag(duifang_tag))
        if (o->getComponent<People>()) candidates.push_back(o);

    if (!target) _distance = kNoTargetDistance;

    int only = 0;
    if (bing_type == 4) {
        if (IsCheckType(candidates, 2))
            only = 2;
        else if (IsCheckType(candidates, 4))
            only = 4;
    }

    const Vec3 here = object().position();
    for (engine::SceneObject* o : candidates) {
        if (only != 0 && o->getComponent<People>()->bing_type != only) continue;
        float d = Vec3::distance(o->position(), here);
        if (d < _distance) {
            if (target.get() != o) target = o;
            _distance = d;
        }
    }

    if (engine::SceneObject* t = target.get()) face(t->position());
}

void People::face(const Vec3& point) {
    engine::SceneObject& self = object();
    const Vec3 way = point - self.position();
    const engine::SceneObject* parent = self.parent();
    const engine::Quat parentRotation = parent ? parent->rotation() : engine::Quat{};
    if (facing_.kept && sameBits(way, facing_.way) && sameBits(self.localRotation(), facing_.local) &&
        sameBits(parentRotation, facing_.parent))
        return;
    self.lookAt(point);
    facing_ = {way, self.localRotation(), parentRotation, true};
}

bool People::IsCheckType(const std::vector<engine::SceneObject*>& _target_lan, int _bing_type) const {
    for (engine::SceneObject* o : _target_lan) {
        if (!o) continue;
        if (People* p = o->getComponent<People>(); p && p->bing_type == _bing_type) return true;
    }
    return false;
}

void People::update() {
    // Nothing a soldier does in his own frame moves the battle to another phase.
    const std::optional<rules::Phase> now = phase();
    if (now == rules::Phase::Fighting) {
        GetTarget();
        bool walking = false;
        if (engine::SceneObject* t = target.get(); t) {
            Vec3 toTarget = t->position() - object().position();
            if (toTarget.length() > 0.9f * count_range) {
                walking = true;
                // A step without time (a paused replay) moves nobody: even a zero move would push
                // crowded soldiers apart, and the replay would no longer be the battle.
                const float dt = world().time().deltaTime;
                if (engine::CharacterController* controller = _Character.get(); controller && dt > 0)
                    controller->move(toTarget.normalized() * dt * speed);
                if (!isPlayAnima) {
                    isPlayAnima = true;
                    writeState(2);
                }
            }
        }
        if (!walking && isPlayAnima) {
            writeState(0);
            isPlayAnima = false;
        }
    }

    if ((blood <= 0 || object().position().y < kDeathHeight) && !object().destroyPending()) die();

    if (now == rules::Phase::Decided) {
        writeState(3);
        setEnabled(false);
    }
}

void People::die() {
    const std::string& tag = object().tag();
    const char* effect = tag == "hong"  ? "Effects/siwang_hong"
                         : tag == "lan" ? "Effects/siwang_lan"
                                        : nullptr;
    if (effect) {
        // A missing effect must not keep a dead soldier standing: log it and remove him anyway.
        world().runGuarded("death effect", [&] {
            engine::SceneObject* fx = world().instantiate(effect, object().position(), engine::Quat{});
            world().destroy(fx, 2);
        });
    }
    FightSounds::Play(FightSound::Death);
    world().destroy(&object());
}

void People::OnAnimator1() {
    engine::SceneObject* t = target.get();
    if (!t || !_animator || !fightRunning()) return;
    if (Vec3::distance(t->position(), object().position()) > count_range) return;
    writeState(1);
    if (bing_type == 1 || bing_type == 3) {
        if (People* enemy = t->getComponent<People>()) {
            enemy->blood -= attack * AttackBFB(enemy->bing_type, bing_type);
            FightSounds::Play(FightSound::SwordHit);
        }
    }
}

void People::OnGongJi() {
    logAttack(object().tag(), bing_type);
    engine::SceneObject* t = target.get();
    if (!t) return;
    const char* templatePath = nullptr;
    float heightFactor = 0;
    if (bing_type == 4) {
        templatePath = "Effects/shitou";
        heightFactor = 0.6f;
    } else if (bing_type == 2) {
        templatePath = "Effects/jian";
        heightFactor = 0.3f;
        if (dis_number == 1) engine::log::debug("<color=blue>==============弓箭手===========</color>");
    } else {
        return;
    }

    engine::SceneObject* shot = world().instantiate(templatePath, object().position(), engine::Quat{});
    shot->setTag(object().tag());
    Missile* missile = shot->getComponent<Missile>();
    if (!missile) {
        world().destroy(shot);
        throw engine::ContentError(std::string(templatePath) + ": the projectile template has no Missile");
    }
    missile->aimAt(t);
    missile->height = Vec3::distance(object().position(), t->position()) * heightFactor;
    missile->attack = attack;
    missile->bing_type = bing_type;
    if (bing_type == 2) FightSounds::Play(FightSound::BowRelease);
}

void People::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& o = other.object();
    if (!o.compareTag(duifang_tag)) return;
    Missile* missile = o.getComponent<Missile>();
    if (!missile || missile->bing_type == 4) return;
    blood -= missile->attack * AttackBFB(bing_type, missile->bing_type);
}

bool People::onAnimationEvent(std::string_view function) {
    if (function == "OnGongJi") {
        OnGongJi();
        return true;
    }
    return false;
}

}  // namespace game
