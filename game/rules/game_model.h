#pragma once
// The game's model: the player's progress, the battle in progress and the rules that change them,
// as verbs with plain results. A service of each world, with no UI, scene object or sound of its
// own; panels show it and call its verbs, soldiers and the battle flow read its phase.

#include <cstdint>
#include <optional>

#include "game/data/saved_state.h"
#include "game/rules/battle_phase.h"

namespace engine {
class World;
}

namespace game::rules {

// The three attributes of the home screen.
struct Attributes {
    int32_t attack = 0, defence = 0, health = 0;
};

enum class UpgradeResult { Bought, Maxed, ShortOfGold };

class GameModel {
public:
    explicit GameModel(engine::World& world);

    // The model of the world running now.
    static GameModel& Of(engine::World& world);

    // Progress (saved at once, keys unchanged).
    data::SavedState saved() const;
    int32_t gold() const;
    // The level played: the saved one, read when the game manager is made (or on first use).
    int32_t level() const;
    void loadLevel();
    // Adds (negative spends) and returns the new total, held at the 32-bit limits.
    int32_t addGold(int32_t delta);
    // The level played, not saved (a replay plays the level it recorded); held inside the range.
    void setLevel(int32_t level);
    // The debug controls' level change, saved: at home the next battle's budget follows it.
    void changeLevel(int32_t level);
    // One level up or down from the debug controls; false at either end of the level range.
    bool stepLevel(int delta);

    bool soundOn() const { return saved().soundOn(); }
    void setSoundOn(bool on);

    // The battle.
    Phase phase() const { return phase_; }
    // Given when one army is gone.
    Verdict verdict() const { return verdict_; }
    // The verdict as the result panel shows it: given two seconds after the decision.
    Verdict outcome() const { return outcome_; }
    void setOutcome(Verdict v);
    void setPhase(Phase p);
    int32_t power() const { return power_; }
    int32_t spent() const { return spent_; }
    void setPower(int32_t power);
    // The power bonus the next battle starts with (videos watched on the home screen).
    int32_t powerBonus() const { return powerBonus_; }

    // The rules.
    // The level's power budget for the next battle, the bonus included.
    void resetPower();
    // +4 for a video: in the battle just begun, or kept for the next one while at home.
    void grantPower();
    // False when the budget cannot pay `cost`.
    bool spendPower(int32_t cost);
    void refundPower(int32_t cost);
    // From the home screen: no outcome yet, nothing paid yet; the bonus goes into this battle.
    void beginBattle();
    // The battle panel comes on screen.
    void openDrawing();
    // False when the battle is decided already: a decided battle does not start again.
    bool startFight();
    // A fight stopped without a decision (a result opened early, a replay set up) goes home, not
    // back to drawing; any other phase stays.
    void stopFight();
    void decide(Verdict v);
    // A new battlefield: a decided battle is over, and the next one is yet to begin.
    void newBattlefield();

    // The reward of a result at the current level (0 without a verdict).
    int32_t rewardOf(Verdict v) const;
    // Pays the outcome's reward `times` times (1, or 2 for a video) once per result; returns what
    // was paid (0 the second time).
    int32_t payResult(int times);
    bool resultPaid() const { return resultPaid_; }
    // After a victory the level goes up by one within the level range. True when it did.
    bool advanceLevel();
    // +1 results shown (saturating).
    void countFinishedBattle();
    // The tip to show next, cycling 1..N; its cursor is saved.
    int32_t nextTip();
    // The return from a result asks for a full-screen advert after more than two finished battles
    // or two minutes of play.
    bool returnAsksForAdvert() const;
    // A fresh install's first battle (no result shown yet, the first level) shows the drawing guide.
    bool showsFirstBattleGuide() const;
    // The unit the level opens whose card the player has not seen, marked seen as it is taken;
    // none for a level that opens nothing new. Infantry is there from the start: it has no card.
    std::optional<int32_t> takeNewUnit();

    bool upgradesMaxed() const;
    // The price of the next gold upgrade; 0 when nothing is left to buy.
    int32_t upgradePrice() const;
    UpgradeResult buyGoldUpgrade();
    // A test upgrade without payment, as a bought one otherwise.
    bool freeGoldUpgrade();
    // A video upgrade; false past the table's last step.
    bool takeVideoUpgrade();
    Attributes attributes() const;
    // The attributes after the next upgrade (gold or video), none past the table's last step.
    std::optional<Attributes> nextUpgradeAttributes() const;

    // The gold bonus: the price of the next gold upgrade (the last price past the table's end).
    int32_t goldBonus() const;
    bool goldBonusOffered() const { return goldBonusCoolDown_ <= 0; }
    // Pays the bonus and starts its cool-down; returns the gold paid.
    int32_t payGoldBonus();

    // Clocks of the advert rules.
    void tick(float seconds);
    float playSeconds() const { return playSeconds_; }
    void setPlaySeconds(float s) { playSeconds_ = s; }
    float goldBonusCoolDown() const { return goldBonusCoolDown_; }
    void setGoldBonusCoolDown(float s) { goldBonusCoolDown_ = s; }

    static constexpr int32_t kPowerPerVideo = 4;
    static constexpr float kGoldBonusCoolDown = 31;
    static constexpr float kAdvertAfterSeconds = 120;
    static constexpr int32_t kAdvertAfterBattles = 2;

private:
    Attributes attributesAt(int32_t t) const;
    void announceProgress();
    void announceBattle();

    engine::World& world_;
    std::optional<int32_t> level_;
    Phase phase_ = Phase::Home;
    Verdict verdict_ = Verdict::None;
    Verdict outcome_ = Verdict::None;
    int32_t power_ = 0;
    int32_t spent_ = 0;
    int32_t powerBonus_ = 0;
    bool resultPaid_ = false;
    bool battleBegun_ = false;  // from the home screen's start until the next battlefield
    float playSeconds_ = 0;
    float goldBonusCoolDown_ = 0;
};

}  // namespace game::rules
