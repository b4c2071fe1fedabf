/*
 * Holds the current battle in members and the player's progress in saved prefs, and changes both
 * through its verbs; announceProgress and announceBattle tell listeners to read the model again.
 * beginBattle clears the last result, openDrawing and startFight move the phase on, decide records
 * the verdict and setOutcome releases it for payment. payResult has to run before advanceLevel,
 * because the reward is taken from the current level's row. newBattlefield then closes the battle,
 * and power bonuses count for the next one again.
 */
#include "game/rules/game_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/world.h"
#include "game/data/data_manager.h"
#include "game/data/formats.h"
#include "game/data/level_range.h"
#include "game/rules/model_events.h"

namespace game::rules {

namespace {

// Callers pass 32-bit values, so the 64-bit sum cannot overflow before it is clamped: 2147483647 +
// 4 stays 2147483647.
int32_t saturatedSum(int64_t a, int64_t b) {
    return int32_t(
        std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

GameModel::GameModel(engine::World& world) : world_(world) {}

GameModel& GameModel::Of(engine::World& world) {
    return world.service<GameModel>();
}

data::SavedState GameModel::saved() const {
    return data::SavedState(world_.prefs());
}

int32_t GameModel::gold() const {
    return saved().gold();
}

// Until level_ is filled the saved level is read on each call; afterwards level_ wins, so an
// unsaved replay level stays in play.
int32_t GameModel::level() const {
    return level_ ? *level_ : saved().level();
}

void GameModel::loadLevel() {
    level_ = saved().level();
}

int32_t GameModel::addGold(int32_t delta) {
    int32_t total = DataManager::OnChangeGold(delta);
    announceProgress();
    return total;
}

void GameModel::setLevel(int32_t level) {
    level_ = data::ClampLevel(level);
    announceProgress();
}

void GameModel::changeLevel(int32_t level) {
    level_ = data::ClampLevel(level);
    saved().setLevel(*level_);
    // level_ is already new here, which matters because resetPower reads the row through level().
    // A battle that has begun keeps its budget.
    if (!battleBegun_) resetPower();
    announceProgress();
}

bool GameModel::stepLevel(int delta) {
    int64_t next = int64_t(level()) + delta;
    if (delta == 0 || next < data::kFirstLevel || next > data::kLastLevel) return false;
    changeLevel(int32_t(next));
    return true;
}

void GameModel::setSoundOn(bool on) {
    saved().setSoundOn(on);
    announceProgress();
}

void GameModel::setOutcome(Verdict v) {
    outcome_ = v;
    announceBattle();
}

void GameModel::setPhase(Phase p) {
    if (phase_ == p) return;
    phase_ = p;
    announceBattle();
}

void GameModel::setPower(int32_t power) {
    power_ = power;
    announceProgress();
}

void GameModel::resetPower() {
    // Set, not added to, so repeated calls at home do not stack the bonus: a row with 20 and one
    // video give 24 each time. After beginBattle the bonus is 0 and a reset gives the plain 20.
    power_ = saturatedSum(DataManager::LevelRecord(level()).Power, powerBonus_);
    spent_ = 0;
    announceProgress();
}

void GameModel::grantPower() {
    power_ = saturatedSum(power_, kPowerPerVideo);
    // At home the budget is refreshed whenever the home panel comes back: the bonus is kept apart.
    if (!battleBegun_) powerBonus_ = saturatedSum(powerBonus_, kPowerPerVideo);
    announceProgress();
}

bool GameModel::spendPower(int32_t cost) {
    if (power_ < cost) return false;
    power_ -= cost;
    spent_ = saturatedSum(spent_, cost);
    announceProgress();
    return true;
}

void GameModel::refundPower(int32_t cost) {
    power_ = saturatedSum(power_, cost);
    spent_ = saturatedSum(spent_, -int64_t(cost));
    announceProgress();
}

void GameModel::beginBattle() {
    outcome_ = Verdict::None;
    verdict_ = Verdict::None;
    resultPaid_ = false;
    // The budget already holds the bonus: it is this battle's, not the next one's too.
    powerBonus_ = 0;
    battleBegun_ = true;
    announceBattle();
}

void GameModel::openDrawing() {
    setPhase(Phase::Drawing);
}

// Home is accepted as well as Drawing, and a fight already running returns true without a second
// broadcast.
bool GameModel::startFight() {
    if (phase_ == Phase::Decided) return false;
    setPhase(Phase::Fighting);
    return true;
}

void GameModel::stopFight() {
    if (phase_ == Phase::Fighting) setPhase(Phase::Home);
}

void GameModel::decide(Verdict v) {
    verdict_ = v;
    // Written directly instead of through setPhase, so verdict and phase go out in one broadcast.
    // outcome_ stays as it was until setOutcome.
    phase_ = Phase::Decided;
    announceBattle();
}

void GameModel::newBattlefield() {
    // From here grantPower adds to the kept bonus again. Cleared before setPhase so that a
    // listener already finds the battle closed.
    battleBegun_ = false;
    if (phase_ == Phase::Decided) setPhase(Phase::Home);
}

int32_t GameModel::rewardOf(Verdict v) const {
    if (v == Verdict::None) return 0;
    const data::LevelBase& row = DataManager::LevelRecord(level());
    return v == Verdict::Victory ? row.GoldSucc : row.GoldFail;
}

int32_t GameModel::payResult(int times) {
    if (resultPaid_) return 0;
    // Marked before addGold broadcasts, so a listener that calls back cannot be paid twice.
    // Setting the outcome comes first: without one the payment is 0 and still counts as made.
    resultPaid_ = true;
    int32_t paid =
        int32_t(std::clamp<int64_t>(int64_t(times) * rewardOf(outcome_), std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max()));
    addGold(paid);
    return paid;
}

bool GameModel::advanceLevel() {
    if (outcome_ != Verdict::Victory) return false;
    int32_t before = level();
    // Past the level table the last row plays again; the count itself stops at the range's end.
    level_ = data::ClampLevel(int64_t(before) + 1);
    saved().setLevel(*level_);
    announceProgress();
    return level() != before;
}

void GameModel::countFinishedBattle() {
    saved().countFinishedBattle();
}

int32_t GameModel::nextTip() {
    data::SavedState s = saved();
    auto n = int32_t(DataManager::cfg_GameTips_list().size());
    if (!s.tipCursor()) s.setTipCursor(0);
    // With 5 tips the cursor goes 4, 5, 1; the 64-bit sum keeps a stored 32-bit maximum from
    // overflowing.
    int64_t next = int64_t(*s.tipCursor()) + 1;
    // A cursor beyond the table (a shorter table than last run's, or a damaged value) starts over.
    if (next > n || next < 1) next = 1;
    s.setTipCursor(int32_t(next));
    return int32_t(next);
}

bool GameModel::returnAsksForAdvert() const {
    return saved().finishedBattles() > kAdvertAfterBattles || playSeconds_ >= kAdvertAfterSeconds;
}

bool GameModel::showsFirstBattleGuide() const {
    return saved().finishedBattles() == 0 && level() <= data::kFirstLevel;
}

std::optional<int32_t> GameModel::takeNewUnit() {
    data::SavedState s = saved();
    for (int32_t type = 2; type <= 4; ++type) {
        // Returns at the first match, so a second unit opened at the same level waits for the next
        // call.
        if (DataManager::BingRecord(type).UnLock != level() || s.newUnitSeen(type)) continue;
        s.markNewUnitSeen(type);
        return type;
    }
    return std::nullopt;
}

bool GameModel::upgradesMaxed() const {
    data::SavedState s = saved();
    // Compared before adding: a count at the 32-bit limit has no next row either.
    auto hasNext = [](const data::Table<data::PlayerUpBase>& table, int32_t at) {
        return at < std::numeric_limits<int32_t>::max() && table.count(at + 1);
    };
    // Either table running out is enough: the next step needs a price from one and attributes from
    // the other.
    return !hasNext(DataManager::cfg_PlayerUpBase_gold_list(), s.goldUpgrades()) ||
           !hasNext(DataManager::cfg_PlayerUpBase_number_list(), s.totalUpgrades());
}

int32_t GameModel::upgradePrice() const {
    if (upgradesMaxed()) return 0;
    return DataManager::UpgradeByGold(saved().goldUpgrades() + 1).Gold;
}

UpgradeResult GameModel::buyGoldUpgrade() {
    // Has to come before the price check, because upgradePrice gives 0 when maxed and 0 could pass
    // as affordable.
    if (upgradesMaxed()) return UpgradeResult::Maxed;
    int32_t price = upgradePrice();
    if (gold() < price) return UpgradeResult::ShortOfGold;
    // Counted before addGold, whose broadcast then finds the new count and the new gold together.
    saved().countUpgrade(true);
    addGold(-price);
    return UpgradeResult::Bought;
}

bool GameModel::freeGoldUpgrade() {
    if (upgradesMaxed()) return false;
    saved().countUpgrade(true);
    announceProgress();
    return true;
}

bool GameModel::takeVideoUpgrade() {
    // A reward for the last step already bought pays nothing: the table has no row beyond it.
    if (upgradesMaxed()) return false;
    saved().countUpgrade(false);
    announceProgress();
    return true;
}

Attributes GameModel::attributes() const {
    return attributesAt(saved().totalUpgrades());
}

std::optional<Attributes> GameModel::nextUpgradeAttributes() const {
    const int32_t t = saturatedSum(saved().totalUpgrades(), 1);
    if (!DataManager::cfg_PlayerUpBase_number_list().count(t)) return std::nullopt;
    return attributesAt(t);
}

Attributes GameModel::attributesAt(int32_t t) const {
    const data::PlayerUpBase& row = DataManager::UpgradeByTotal(t);
    float h[4], a[4];
    for (int k = 1; k <= 4; ++k) {
        data::UnitStats s = data::ParseStatPair(data::StatPairOf(row, k), "PlayerUpBase");
        h[k - 1] = s.blood;
        a[k - 1] = s.attack;
    }
    // Summed in single precision in this order, then cut toward zero.
    float attackSum = a[0] + a[1];
    attackSum += a[2];
    attackSum += a[3];
    float healthSum = h[0] + h[1];
    healthSum += h[2];
    healthSum += h[3];
    // The upgrade count itself is added up to 9, and 10 from there on: t = 3 adds 3, t = 25 adds
    // 10.
    int32_t bonus = t <= 9 ? t : 10;
    // The fraction goes before the bonus is added: an attack sum of 39.75 at t = 3 shows 42, and a
    // third health value of 25 gives defence 12.5, cut to 12, shown as 15.
    auto shown = [bonus](float v) { return saturatedSum(int32_t(std::trunc(v)), bonus); };
    return {shown(attackSum), shown(h[2] * 0.5f), shown(healthSum)};
}

int32_t GameModel::goldBonus() const {
    // Past the last upgrade the bonus stays at the last price (the table's last row).
    return DataManager::UpgradeByGold(saturatedSum(saved().goldUpgrades(), 1)).Gold;
}

int32_t GameModel::payGoldBonus() {
    int32_t bonus = goldBonus();
    // Started before addGold broadcasts, so a listener already sees the offer withdrawn.
    goldBonusCoolDown_ = kGoldBonusCoolDown;
    addGold(bonus);
    return bonus;
}

void GameModel::tick(float seconds) {
    playSeconds_ += seconds;
    // No floor: the gold bonus advert is offered again whenever this is at or below zero.
    goldBonusCoolDown_ -= seconds;
}

void GameModel::announceProgress() {
    // Nobody listening is normal (the battle command): no line about it.
    if (world_.bus().hasEvent(ModelEvents::Progress_Changed))
        world_.bus().broadcast(ModelEvents::Progress_Changed);
}

void GameModel::announceBattle() {
    if (world_.bus().hasEvent(ModelEvents::Battle_Changed))
        world_.bus().broadcast(ModelEvents::Battle_Changed);
}

}  // namespace game::rules
