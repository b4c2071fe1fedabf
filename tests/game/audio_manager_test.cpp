// The audio manager's music, one-shot clips and jingle rules, the sound switch, the haptics
// component and the fight's voices, in a headless world with the game's own clips.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/audio_source.h"
#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/audio/fight_sounds.h"
#include "game/audio/vibration_controller.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/data/res_path.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "support/temp_dir.h"
#include "uikit/button.h"
#include "uikit/stage.h"

namespace {

using game::AudioSourceManager;
using game::GameManager;
using game::ResPath;

constexpr float kDt = 1.0f / 60.0f;

// Holds one world at a time and caches pointers into it. The manager and the audio pointer belong
// to that world and are refilled by create(), which a test may call again to start over with the
// other switch setting; pointers taken before that call are then stale.
class AudioManager : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world;
    GameManager* gm = nullptr;
    AudioSourceManager* audio = nullptr;

    void SetUp() override { create(true); }
    void TearDown() override { world.reset(); }

    // The game manager from its template, as start-up makes it; its battlefield builder stays off.
    void create(bool soundOn) {
        // The old world goes before the new one is built, because GameManager::Instance() is
        // shared by all worlds and must give the new manager below.
        world.reset();
        engine::log::setQuiet(true);
        world = std::make_unique<engine::World>(engine::WorldConfig{testing_support::repoAssets(), "", 3});
        game::install(*world);
        // As start-up does before the manager: the home panels it builds read the tables.
        ASSERT_TRUE(game::DataManager::OnInitData());
        // Stored before the manager is created, since creation decides from it whether the home
        // music plays or starts paused.
        world->prefs().setInt(game::DataEvents::Data_audio_state, soundOn ? 1 : 0);
        world->instantiate("GameManager");
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->setEnabled(false);
        audio = gm->audioSourceManager.get();
        ASSERT_NE(audio, nullptr);
    }
    // Rounds to whole frames, so 0.1 s is 6 steps even if the float division comes out slightly
    // under.
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
    }
    engine::AudioSource& music() { return *gm->audioSource; }
    // Finds the playing clip's position in the manager's list: 0 is the home music, 1 the battle
    // music, and -1 means the source holds a clip from outside the list or the list is empty.
    int track() {
        for (size_t i = 0; i < gm->AudioClips.size(); ++i)
            if (gm->AudioClips[i] == music().clip) return int(i);
        return -1;
    }
    float uiVolume() { return world->service<uikit::Stage>().soundVolume(); }
    // Each one-shot clip gets an object of its own under this parent, so the child count shows how
    // many are still around.
    size_t clipObjects() { return audio->parent->childCount(); }
    // Tests take their waits from the real clip lengths, so replacing a sound file does not break
    // the timing.
    double lengthOf(const std::string& path) {
        return world->service<engine::audio::AudioSystem>().clip(path)->length();
    }
    // What the result panel's return does.
    void returnHome() {
        // The home track is chosen first and the sound switch applied after it, so with the switch
        // off the music ends up on track 0 but paused. Deleting the clip last removes a jingle
        // that is still sounding.
        audio->ChangeBGM(0, 100);
        audio->ReadAudioState();
        audio->DeleteClip();
    }
    // Stores the preference and then acts on what is sounding now. Both halves matter: the stored
    // value governs later clips, while the call pauses or resumes the current music and clip.
    void setSwitch(bool on) {
        world->prefs().setInt(game::DataEvents::Data_audio_state, on ? 1 : 0);
        if (on)
            audio->PlayAudio();
        else
            audio->StopAudio();
    }
};

TEST_F(AudioManager, CreationStartsTheHomeMusicUnlessTheSwitchIsOff) {
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(track(), 0);
    EXPECT_TRUE(music().loop);
    EXPECT_FLOAT_EQ(music().volume, 1.0f);
    EXPECT_FLOAT_EQ(uiVolume(), 0.3f);
    ASSERT_NE(audio->parent.get(), nullptr);
    EXPECT_EQ(audio->parent->name(), "Audios");

    // Replaces the whole world. With the switch off the home track is still chosen, but held
    // paused and not left unset.
    create(false);
    EXPECT_TRUE(music().isPaused());
    EXPECT_EQ(track(), 0);
    EXPECT_FLOAT_EQ(uiVolume(), 0.0f);
}

TEST_F(AudioManager, SwitchOffSilencesClipsAndTheClickAndTheMusicStaysPausedAfterABattle) {
    setSwitch(false);
    EXPECT_TRUE(music().isPaused());
    EXPECT_FLOAT_EQ(uiVolume(), 0.0f);
    // Covers the start jingle, the charge cue and a verdict jingle, each with some frames to run,
    // so that a clip object made late would be caught too.
    for (const std::string& clip : {ResPath::kaishi, ResPath::kaizhan, ResPath::shengli}) {
        audio->OnPlayClip(clip, 100);
        run(0.1f);
    }
    EXPECT_EQ(audio->audioSourceClip.get(), nullptr);
    EXPECT_EQ(clipObjects(), 0u);
    returnHome();
    EXPECT_TRUE(music().isPaused());
    EXPECT_EQ(track(), 0);
    EXPECT_FLOAT_EQ(uiVolume(), 0.0f);
}

TEST_F(AudioManager, TheKitsButtonClickIsHeardOnlyWithTheSwitchOn) {
    uikit::Stage& stage = world->service<uikit::Stage>();
    auto& system = world->service<engine::audio::AudioSystem>();
    auto button = std::make_shared<uikit::Button>();
    stage.playClick(*button);
    EXPECT_EQ(system.uiSoundsPlayed(), 1u) << "\"ui://AudioClips/Button\" plays Audios/Button";
    setSwitch(false);
    // The counter must stand still here: with the switch off a click is not counted as played.
    stage.playClick(*button);
    EXPECT_EQ(system.uiSoundsPlayed(), 1u);
    setSwitch(true);
    stage.playClick(*button);
    EXPECT_EQ(system.uiSoundsPlayed(), 2u);
}

TEST_F(AudioManager, SwitchingOnResumesALiveClipWithTheMusic) {
    audio->OnPlayClip(ResPath::shengji, 100);
    run(0.3f);
    engine::AudioSource* clip = audio->audioSourceClip.get();
    ASSERT_NE(clip, nullptr);
    setSwitch(false);
    EXPECT_TRUE(clip->isPaused());
    double at = clip->time();
    run(0.2f);
    // Compared exactly, since a paused clip must not advance at all.
    EXPECT_DOUBLE_EQ(clip->time(), at);
    setSwitch(true);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_FLOAT_EQ(uiVolume(), 0.3f);
    // The clip's object still goes when its length has passed, paused or not.
    run(float(lengthOf(ResPath::shengji)));
    EXPECT_EQ(audio->audioSourceClip.get(), nullptr);
}

TEST_F(AudioManager, BattleStartSilencesTheMusicUntil98PercentOfItsJingle) {
    audio->OnPlayClip(ResPath::kaishi, 100);
    EXPECT_FALSE(music().enabled());
    EXPECT_FALSE(music().isPlaying());
    // The battle music comes in at 98 percent of the jingle, so a jingle of 5 s would bring it in
    // at 4.9 s.
    double switchAt = lengthOf(ResPath::kaishi) * 0.98;

    // The fight started early: no charge cue while the music is silent.
    run(1.0f);
    engine::AudioSource* jingle = audio->audioSourceClip.get();
    audio->OnPlayClip(ResPath::kaizhan, 80);
    // The refused cue must leave the tracked jingle in place and make no object of its own.
    EXPECT_EQ(audio->audioSourceClip.get(), jingle);
    EXPECT_EQ(clipObjects(), 1u);

    // One second has already run, so this stops 0.05 s, three frames, short of the switch point.
    // The next 0.1 s carries the clock 0.05 s past it, which pins the change between the two
    // checks.
    run(float(switchAt) - 1.0f - 0.05f);
    EXPECT_FALSE(music().isPlaying());
    run(0.1f);
    EXPECT_TRUE(music().enabled());
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(track(), 1);
    EXPECT_TRUE(music().loop);

    // The same cue that was refused during the jingle is accepted now that the battle music plays.
    audio->OnPlayClip(ResPath::kaizhan, 80);
    ASSERT_NE(audio->audioSourceClip.get(), nullptr);
    EXPECT_EQ(audio->audioSourceClip->object().name(), "kaizhan");
    // The volume argument is a percentage: 80 becomes 0.8 on the source.
    EXPECT_FLOAT_EQ(audio->audioSourceClip->volume, 0.8f);
}

TEST_F(AudioManager, VictoryKeepsTheMusicSilentAndTheReturnRemovesTheJingleAndRestartsHome) {
    audio->OnPlayClip(ResPath::kaishi, 100);
    run(3.0f);
    audio->OnPlayClip(ResPath::shengli, 100);
    EXPECT_FALSE(music().isPlaying());
    run(0.5f);
    // Returning while the fanfare still sounds.
    ASSERT_NE(audio->audioSourceClip.get(), nullptr);
    // A reference that turns null when its object is destroyed, where a raw pointer would dangle.
    // The removal needs a frame to take effect, hence the single step after the return.
    engine::ObjectRef fanfare(&audio->audioSourceClip->object());
    returnHome();
    run(kDt);
    EXPECT_EQ(fanfare.get(), nullptr);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(track(), 0);
    // One frame has run since the restart, so the position may be one step in but no further.
    EXPECT_LE(music().time(), kDt + 1e-6) << "the home music starts from its beginning";

    // A defeat whose jingle has ended: silence lasts until the return, however long.
    audio->OnPlayClip(ResPath::shibai, 100);
    run(float(lengthOf(ResPath::shibai)) + 5.0f);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_EQ(clipObjects(), 0u);
    returnHome();
    EXPECT_TRUE(music().isPlaying());
}

// A battle decided while the start jingle still holds the music back: the verdict jingle plays,
// and the battle music never comes in over the result (only the switch off keeps the verdict quiet).
TEST_F(AudioManager, ABattleDecidedDuringTheStartJingleGetsItsVerdictAndStaysSilent) {
    for (bool soundOn : {true, false}) {
        create(soundOn);
        audio->OnPlayClip(ResPath::kaishi, 100);
        run(1.0f);
        gm->isPlayerSL = true;  // the battle watch decided it
        audio->OnPlayClip(ResPath::shengli, 100);
        engine::AudioSource* verdict = audio->audioSourceClip.get();
        // The left side is true when a clip exists and is the victory jingle, which has to match
        // the switch: present with sound on, absent with it off.
        EXPECT_EQ(verdict != nullptr && verdict->object().name() == "shengli", soundOn) << soundOn;
        // Runs well past the point at which the start jingle would normally bring in the battle
        // music, so a switch that was still pending would show.
        run(float(lengthOf(ResPath::kaishi)) + 2.0f);
        EXPECT_FALSE(music().isPlaying()) << soundOn;
        // Checked with sound on alone; with it off the source may stay enabled, as being paused
        // already keeps it quiet.
        EXPECT_FALSE(music().enabled() && soundOn) << soundOn;
        gm->isPlayerSL = false;
        returnHome();
        EXPECT_EQ(music().isPlaying(), soundOn) << soundOn;
        EXPECT_EQ(track(), 0) << soundOn;
    }
}

TEST_F(AudioManager, DeleteClipWithNoClipOrAGoneOneDoesNothing) {
    run(kDt);  // the first frame adds the UI's own objects
    // Taken as a baseline: an unchanged count after each DeleteClip shows that no unrelated object
    // was destroyed in the clip's place.
    size_t objects = world->objectCount();
    audio->DeleteClip();
    run(kDt);
    EXPECT_EQ(world->objectCount(), objects);
    audio->OnPlayClip(ResPath::kaizhan, 80);
    // The clip ends and its object goes by itself, so the next DeleteClip meets a reference that
    // was set once and is now empty.
    run(float(lengthOf(ResPath::kaizhan)) + 0.1f);
    EXPECT_EQ(audio->audioSourceClip.get(), nullptr);
    audio->DeleteClip();
    run(kDt);
    EXPECT_EQ(world->objectCount(), objects);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(AudioManager, TwoClipsInQuickSuccessionBothSoundOnlyTheSecondIsTracked) {
    audio->OnPlayClip(ResPath::shengji, 100);
    run(kDt);
    engine::AudioSource* first = audio->audioSourceClip.get();
    audio->OnPlayClip(ResPath::kaizhan, 80);
    run(kDt);
    engine::AudioSource* second = audio->audioSourceClip.get();
    ASSERT_NE(first, nullptr);
    // A new object each time: the second clip neither reuses nor cuts off the first, and takes
    // over the tracked reference.
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(clipObjects(), 2u);
    setSwitch(false);
    EXPECT_TRUE(second->isPaused());
    EXPECT_TRUE(first->isPlaying()) << "earlier clips are not tracked";
}

TEST_F(AudioManager, PlayAndStopOnMusicAlreadyThatWayChangeNothing) {
    // 0.7 is a marker value. PlayAudio would write 0.3 and StopAudio 0, so finding 0.7 afterwards
    // proves that the call changed nothing.
    world->service<uikit::Stage>().setSoundVolume(0.7f);
    double at = music().time();
    audio->PlayAudio();
    EXPECT_FLOAT_EQ(uiVolume(), 0.7f);
    EXPECT_DOUBLE_EQ(music().time(), at);
    audio->StopAudio();
    // The first stop did change the volume, so the marker is set again before the redundant second
    // one.
    world->service<uikit::Stage>().setSoundVolume(0.7f);
    audio->StopAudio();
    EXPECT_FLOAT_EQ(uiVolume(), 0.7f);
    EXPECT_TRUE(music().isPaused());
}

TEST_F(AudioManager, AClipThatCannotBeLoadedPlaysNothingAndItsObjectGoes) {
    audio->OnPlayClip("Audios/none", 100);
    run(kDt);
    EXPECT_EQ(audio->audioSourceClip.get(), nullptr);
    EXPECT_EQ(clipObjects(), 0u);
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(AudioManager, TheDumpShowsMusicClipSwitchAndHaptics) {
    audio->OnPlayClip(ResPath::shengji, 100);
    run(0.5f);
    nlohmann::json a = world->dumpState()["audio"];
    EXPECT_EQ(a["music"]["track"], 0);
    EXPECT_EQ(a["music"]["playing"], true);
    EXPECT_EQ(a["music"]["enabled"], true);
    EXPECT_EQ(a["clip"]["name"], "shengji");
    // Two frames of tolerance cover the rounding of the run to whole steps.
    EXPECT_NEAR(a["clip"]["time_left"].get<double>(), lengthOf(ResPath::shengji) - 0.5, 2 * kDt);
    EXPECT_EQ(a["clips"], 1);
    EXPECT_NEAR(a["ui_volume"].get<double>(), 0.3, 1e-6);
    EXPECT_EQ(a["sound_switch"], true);
    EXPECT_EQ(a["haptics"], 0);
}

// ---- haptics ---------------------------------------------------------------------------------

TEST_F(AudioManager, ImpactOnlyWhenItsSwitchIsOn) {
    auto* vc = world->createObject("Vibration")->addComponent<game::VibrationController>();
    engine::Haptics& haptics = world->service<engine::Haptics>();
    EXPECT_EQ(game::VibrationController::instance(), vc);
    // The component counts as one user of the haptic engine for as long as it lives.
    EXPECT_EQ(haptics.users(), 1);
    float strength = -1;
    haptics.setDevice([&](float s, int) {
        strength = s;
        return true;
    });
    vc->Impact();
    EXPECT_EQ(haptics.count(), 0u) << "vibrate is false until a caller sets it";
    vc->vibrate = true;
    vc->Impact();
    EXPECT_EQ(haptics.count(), 1u);
    EXPECT_FLOAT_EQ(strength, game::VibrationController::kImpactStrength);
    world->destroy(&vc->object());
    // Destruction completes at a frame's end, and the shared instance and the user count are
    // checked after that.
    run(2 * kDt);
    EXPECT_EQ(game::VibrationController::instance(), nullptr);
    EXPECT_EQ(haptics.users(), 0) << "the haptic engine is released with it";
}

// ---- the fight's voices ----------------------------------------------------------------------

TEST_F(AudioManager, FightSoundsOnlyDuringTheFightWithTheSwitchOnAndAtMostEight) {
    game::FightSounds& fight = world->service<game::FightSounds>();
    EXPECT_FALSE(fight.play(game::FightSound::SwordHit)) << "no fight running";
    gm->isFireGame = true;
    // A second world with the same seed gives the first number that ours should still produce. If
    // fight sounds drew their pitch from the battle's generator, the comparison below would fail.
    uint64_t draw = engine::World(engine::WorldConfig{{}, "", 3}).random().next();
    world->step(0);  // ours is the current world again
    // Ten requests, cycling through four sounds, all before a frame passes: eight take the voices
    // and the last two are dropped.
    for (int i = 0; i < 10; ++i) fight.play(game::FightSound(i % 4));
    EXPECT_EQ(fight.sounding(), game::FightSounds::kVoices);
    EXPECT_EQ(fight.played(), 8u);
    EXPECT_EQ(fight.dropped(), 2u);
    EXPECT_EQ(world->random().next(), draw) << "the battle's random numbers are untouched";
    EXPECT_EQ(audio->audioSourceClip.get(), nullptr) << "not the one-shot bookkeeping";

    // Random pitch within its bounds, not all the same.
    float lo = 10, hi = 0;
    // The bounds start at 10 and 0, beyond the pitches expected, so the first voice found replaces
    // both. If no voice were found, the final comparison of hi and lo would fail.
    for (const auto& o : world->objects())
        if (auto* s = o->getComponent<engine::AudioSource>();
            s && s->isPlaying() && o->name().starts_with("voice")) {
            lo = std::min(lo, s->pitch);
            hi = std::max(hi, s->pitch);
        }
    EXPECT_GE(lo, game::FightSounds::kMinPitch);
    EXPECT_LE(hi, game::FightSounds::kMaxPitch);
    EXPECT_GT(hi, lo);

    run(1.0f);  // every fight sound is shorter than a second
    EXPECT_EQ(fight.sounding(), 0);
    world->prefs().setInt(game::DataEvents::Data_audio_state, 0);
    // The fight is still marked as running, so the sound switch alone must refuse this one.
    EXPECT_FALSE(fight.play(game::FightSound::Death));
}

}  // namespace
