// Audio sources on the world's clock, the Vorbis decoder, and the OpenAL back end on OpenAL Soft's
// null output (no sound card needed).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_output.h"
#include "engine/audio/vorbis.h"
#include "engine/audio_source.h"
#include "engine/log.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioSource;
using engine::audio::AudioSystem;
using engine::audio::OpenAlOutput;
using VoiceState = OpenAlOutput::VoiceState;

// Length of one frame; run() turns seconds into steps of this size, so half a second is 30 steps.
constexpr float kDt = 1.0f / 60.0f;
// Lengths of the game's clips used here, as their files say.
constexpr const char* kShort = "Audios/kaishi";
constexpr const char* kMusic = "Audios/bgm_home";

// Fixture that builds a fresh world over the repository's assets for each test. No device is
// opened here, so clips and sources are checked on the world's clock alone, which moves when run()
// steps it.
class Audio : public ::testing::Test {
protected:
    std::unique_ptr<engine::World> world;

    // The driver choice has to be in the environment before OpenAL is first touched. The final 0
    // keeps a value that is already set, so a caller can choose another driver.
    void SetUp() override {
        // OpenAL Soft reads this once, on first use: the null output renders into nothing.
        ::setenv("ALSOFT_DRIVERS", "null", 0);
        engine::log::setQuiet(true);
        engine::log::clear();
        world = std::make_unique<engine::World>(engine::WorldConfig{testing_support::repoAssets(), "", 1});
        world->service<AudioSystem>();
        world->step(0);  // the audio system joins the frame
    }
    // Sources handed out by source() live in this world, so their raw pointers are not to be used
    // after this.
    void TearDown() override { world.reset(); }

    AudioSystem& audio() { return world->service<AudioSystem>(); }
    // Each call makes a new object with its own source. Playing is left to the test, so that it
    // can set pitch or other fields first.
    AudioSource* source(const char* clip, bool loop = false) {
        auto* s = world->createObject("source")->addComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        return s;
    }
    void run(float seconds) {
        // Rounding to the nearest frame keeps a quotient just under a whole number from losing a
        // step: 0.1 s is 6 frames and 2.05 s is 123.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
    }
    // The clip is used without a null check, so pass a clip that is known to load.
    double lengthOf(const char* clip) { return audio().clip(clip)->length(); }
};

TEST_F(Audio, ClipsKnowTheirLengthAndNameWithoutADevice) {
    const engine::audio::AudioClip* c = audio().clip(kShort);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "kaishi");
    EXPECT_NEAR(c->length(), 2.1, 0.01);
    EXPECT_FALSE(c->streamed());
    EXPECT_TRUE(audio().clip(kMusic)->streamed());
    EXPECT_FALSE(audio().hasDevice()) << "nothing opens a device unless asked";
}

TEST_F(Audio, DecodedLengthIsTheHeadersLength) {
    // A loop whose decoder made a frame more or less than the file says would click at its seam.
    const engine::audio::AudioClip* c = audio().clip(kMusic);
    engine::audio::ClipInfo info;
    std::vector<int16_t> pcm;
    std::string error;
    // The clip's own info was filled when it was looked up; this decodes the whole file again and
    // compares the two counts. The samples of every channel share one vector, hence frames times
    // channels.
    ASSERT_TRUE(engine::audio::decodeVorbis(c->file, info, pcm, error)) << error;
    EXPECT_EQ(info.frames, c->info.frames);
    EXPECT_EQ(pcm.size(), size_t(info.frames) * size_t(info.channels));
}

TEST_F(Audio, AStreamStartedOverGivesTheSameSamplesAsAtFirst) {
    // A loop streams its file and seeks back to the start at the end: any difference is a click.
    std::string error;
    auto stream = engine::audio::VorbisStream::open(audio().clip(kMusic)->file, error);
    ASSERT_TRUE(stream) << error;
    const int n = 4096;
    std::vector<int16_t> first(n), again(n), rest(n);
    // Both compared reads must fill their buffer. A short read would leave the zeros the vectors
    // start with, and equal tails of zeros would prove nothing.
    ASSERT_EQ(stream->read(first.data(), n), n);
    // Reading on until nothing is left puts the stream at its end, so the seek below starts from
    // the same place as a loop's seek does.
    while (stream->read(rest.data(), n) > 0) {
    }
    ASSERT_TRUE(stream->seek(0));
    ASSERT_EQ(stream->read(again.data(), n), n);
    EXPECT_EQ(first, again);
}

TEST_F(Audio, AMissingOrBrokenClipIsLoggedOnceAndStaysSilent) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir / "Audios");
    std::ofstream(dir / "Audios/broken.ogg") << "not vorbis";
    // The new world reads from the temporary directory, which holds the broken file but no file at
    // all for "Audios/none". The new world is built before the assignment destroys the one from
    // SetUp.
    world = std::make_unique<engine::World>(engine::WorldConfig{dir.path(), "", 1});
    for (const char* clip : {"Audios/none", "Audios/broken"}) {
        engine::log::clear();
        AudioSource* s = source(clip);
        s->play();
        // The second play meets the same bad clip again; the count of one below shows that the
        // failure is remembered and not logged per play.
        s->play();
        EXPECT_FALSE(s->isPlaying()) << clip;
        EXPECT_EQ(s->clipLength(), 0) << clip;
        EXPECT_EQ(engine::log::count(std::string("audio clip '") + clip + "'"), 1u) << clip;
    }
    // The log was last cleared at the start of the "Audios/broken" round, so this counts the
    // decoder's own message from that round.
    EXPECT_EQ(engine::log::count("broken.ogg: not an Ogg Vorbis file"), 1u);
}

// Every clip the game ships is read from its pages exactly as the decoder reports it; a file that is
// not plain Ogg Vorbis is left to the decoder.
TEST(VorbisProbe, PagesGiveTheDecodersFormatAndLengthOrNothing) {
    namespace fs = std::filesystem;
    std::string plain;
    for (const auto& entry : fs::directory_iterator(testing_support::repoAssets() / "Audios")) {
        if (entry.path().extension() != ".ogg") continue;
        std::string error;
        auto stream = engine::audio::VorbisStream::open(entry.path(), error);
        ASSERT_TRUE(stream) << error;
        engine::audio::ClipInfo probed;
        // A successful probe is required for each shipped clip, because the probe may also decline
        // a file, and its zeroed or partial info would then be compared.
        ASSERT_TRUE(engine::audio::probeVorbis(entry.path(), probed)) << entry.path();
        EXPECT_EQ(probed.channels, stream->info().channels) << entry.path();
        EXPECT_EQ(probed.rate, stream->info().rate) << entry.path();
        EXPECT_EQ(probed.frames, stream->info().frames) << entry.path();
        // The broken copies are made of the longest clip: its pages do not fit in one read.
        if (plain.empty() || fs::file_size(entry.path()) > fs::file_size(plain))
            plain = entry.path().string();
    }
    ASSERT_FALSE(plain.empty());
    std::ifstream in(plain, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Every Ogg page begins with this capture pattern, so its last occurrence marks where the
    // final page starts. Cutting there loses the end mark; appending from there repeats the final
    // page.
    const size_t lastPage = bytes.rfind("OggS");
    ASSERT_NE(lastPage, std::string::npos);
    // Apart from the last one, each case changes a single thing in a clip that was probed
    // successfully above, so a refusal comes from that change.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"torn in the middle", bytes.substr(0, bytes.size() / 2)},
        {"cut before its last page (no end mark)", bytes.substr(0, lastPage)},
        {"a page after the end", bytes + bytes.substr(lastPage)},
        {"no capture pattern", "X" + bytes.substr(1)},
        {"not Ogg at all", "not vorbis"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        const fs::path file = dir.write("clip.ogg", c.text);
        engine::audio::ClipInfo info;
        EXPECT_FALSE(engine::audio::probeVorbis(file, info)) << c.what;
    }
}

TEST_F(Audio, AOneShotEndsAfterItsLengthOverItsPitch) {
    struct Case {
        float pitch;
    } cases[] = {{1.0f}, {2.0f}, {0.5f}};
    // With the 2.1 s clip at pitch 2 the sound takes 1.05 s: after 60 frames (1.0 s) it still
    // plays, and 6 more frames (1.1 s) carry it past its end. At pitch 0.5 it takes 4.2 s, checked
    // at 4.15 s and 4.25 s.
    for (const Case& c : cases) {
        AudioSource* s = source(kShort);
        s->pitch = c.pitch;
        s->play();
        double plays = lengthOf(kShort) / c.pitch;
        run(float(plays) - 0.05f);
        EXPECT_TRUE(s->isPlaying()) << c.pitch;
        run(0.1f);
        EXPECT_FALSE(s->isPlaying()) << c.pitch;
        EXPECT_EQ(s->time(), 0) << "an ended clip starts over when played again";
    }
}

TEST_F(Audio, PlayPauseStopAndDisable) {
    // Looping keeps the end of the clip from stopping the source, so each stop seen below comes
    // from a call or a change of clip.
    AudioSource* s = source(kMusic, true);
    s->play();
    run(1.0f);
    double at = s->time();
    // The step that first sees a new play does not advance it, so 60 steps give about 59/60 s; two
    // frames of tolerance cover that.
    EXPECT_NEAR(at, 1.0, 2 * kDt);

    s->pause();
    run(0.5f);
    EXPECT_TRUE(s->isPaused());
    EXPECT_FALSE(s->isPlaying());
    // Compared for equality with the time before the pause: 30 paused frames must add nothing, not
    // even a rounding error.
    EXPECT_DOUBLE_EQ(s->time(), at);
    s->play();  // a paused source goes on where it was
    EXPECT_TRUE(s->isPlaying());
    EXPECT_DOUBLE_EQ(s->time(), at);

    s->play();  // a playing one starts over
    // No step has run since the call, so play() itself resets the time.
    EXPECT_EQ(s->time(), 0);

    // Disabling ends the play instead of pausing it, which is why enabling again further down
    // resumes nothing.
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_FALSE(s->isPlaying()) << "a disabled source stays silent";
    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying()) << "enabling does not play by itself";

    s->play();
    s->clip = kShort;
    // The changed clip is noticed when the world steps, so one frame has to pass before the check.
    run(kDt);
    EXPECT_FALSE(s->isPlaying()) << "a new clip needs a new play";
}

TEST_F(Audio, ALoopWrapsAndASuspendedGameStandsStill) {
    AudioSource* s = source(kShort, true);
    s->play();
    run(float(lengthOf(kShort)) + 0.5f);
    EXPECT_TRUE(s->isPlaying());
    // The run covers 2.1 + 0.5 = 2.6 s, and taking off one whole length leaves about 0.5 s, less
    // the frame in which the play began.
    EXPECT_NEAR(s->time(), 0.5, 2 * kDt);
    audio().setSuspended(true);
    double at = s->time();
    run(1.0f);
    EXPECT_DOUBLE_EQ(s->time(), at);
    audio().setSuspended(false);
    run(0.5f);
    // About 0.5 + 0.5 = 1.0 s is still below the 2.1 s length, so the loop cannot wrap here and
    // make the later time the smaller one.
    EXPECT_GT(s->time(), at);
}

TEST_F(Audio, UiSoundsPlayOnlyWhenAudible) {
    // Three requests, one counted: volume 0 is skipped, and so is a clip that cannot be loaded. No
    // device is open, so the counter does not depend on one.
    audio().playUiSound("Audios/Button", 0);
    EXPECT_EQ(audio().uiSoundsPlayed(), 0u);
    audio().playUiSound("Audios/Button", 0.3f);
    audio().playUiSound("Audios/none", 0.3f);
    EXPECT_EQ(audio().uiSoundsPlayed(), 1u);
}

// ---- the OpenAL back end ----------------------------------------------------------------------

class AudioDevice : public Audio {
protected:
    // Borrowed from the audio system, so it is valid only while the fixture's world lives.
    OpenAlOutput* out = nullptr;
    void SetUp() override {
        Audio::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the output without checking it for null.
        ASSERT_TRUE(audio().openDevice()) << "OpenAL Soft's null output should always open";
        out = audio().output();
    }
    // The null output mixes on its own thread in real time.
    static void realTime(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// Voices are brought in line with their sources during a step, so each change below is followed by
// a frame before the voice is examined.
TEST_F(AudioDevice, VoicesFollowTheirSources) {
    AudioSource* s = source(kShort);
    s->play();
    run(kDt);
    EXPECT_EQ(out->stateOf(s), VoiceState::Playing);
    EXPECT_FALSE(out->streaming(s));

    s->pause();
    run(kDt);
    EXPECT_EQ(out->stateOf(s), VoiceState::Paused);
    s->unPause();
    run(kDt);
    EXPECT_EQ(out->stateOf(s), VoiceState::Playing);

    s->stop();
    run(kDt);
    EXPECT_EQ(out->stateOf(s), VoiceState::None);
    EXPECT_EQ(out->voiceCount(), 0u);

    s->play();
    run(kDt);
    // The source dies with its object, so from here on only the voice count may be asked; the
    // pointer must not be used as a key again.
    world->destroy(&s->object());
    run(2 * kDt);  // gone at the end of the first frame; the next one drops its voice
    EXPECT_EQ(out->voiceCount(), 0u) << "a destroyed source's voice ends";
}

TEST_F(AudioDevice, MusicStreamsThroughAFewBuffersAndKeepsThemQueued) {
    AudioSource* s = source(kMusic, true);
    s->play();
    run(kDt);
    EXPECT_TRUE(out->streaming(s));
    // A single frame already fills the whole queue, so playback starts with every stream buffer in
    // hand.
    EXPECT_EQ(out->queuedBuffers(s), OpenAlOutput::kStreamBuffers);
    // Thirty rounds give at least 0.6 s of real playback. The frame after each sleep is what
    // refills the buffers played meanwhile.
    for (int i = 0; i < 30; ++i) {
        realTime(20);
        run(kDt);
    }
    EXPECT_EQ(out->stateOf(s), VoiceState::Playing);
    EXPECT_EQ(out->queuedBuffers(s), OpenAlOutput::kStreamBuffers) << "played buffers are refilled";
}

TEST_F(AudioDevice, SuspendingPausesEverythingAndResumingBringsItBack) {
    AudioSource* music = source(kMusic, true);
    AudioSource* paused = source(kShort);
    music->play();
    paused->play();
    // Paused before any frame has run, so its voice may never have started. The last check
    // therefore rules out Playing and does not insist on Paused.
    paused->pause();
    run(kDt);
    audio().setSuspended(true);
    run(kDt);
    EXPECT_EQ(out->stateOf(music), VoiceState::Paused);
    audio().setSuspended(false);
    run(kDt);
    EXPECT_EQ(out->stateOf(music), VoiceState::Playing);
    EXPECT_NE(out->stateOf(paused), VoiceState::Playing) << "what the game paused stays paused";
}

TEST_F(AudioDevice, ANewPlayRestartsTheVoice) {
    AudioSource* s = source(kShort);
    s->play();
    run(0.5f);
    // The generation tells one play from the next. Half a second into a 2.1 s clip the voice is
    // still busy, so the second play has to restart it and not add another.
    uint64_t before = s->generation();
    s->play();
    run(kDt);
    EXPECT_NE(s->generation(), before);
    EXPECT_EQ(out->stateOf(s), VoiceState::Playing);
    EXPECT_EQ(out->voiceCount(), 1u);
}

TEST_F(AudioDevice, AUiClickPlaysOnAVoiceOfItsOwnThatEndsWithIt) {
    audio().playUiSound("Audios/Button", 0.3f);
    // The voice exists as soon as the call returns; unlike a source's voice it needs no frame
    // first.
    EXPECT_EQ(out->voiceCount(), 1u);
    // The click is 70 ms long; the null output plays it in real time (slower on a loaded machine).
    for (int i = 0; i < 100 && out->voiceCount() > 0; ++i) {
        // At most 100 rounds of 20 ms, so about 2 s of waiting before the check below fails; the
        // loop leaves as soon as the voice is gone.
        realTime(20);
        run(kDt);
    }
    EXPECT_EQ(out->voiceCount(), 0u);
}

// Stands outside the fixtures because it needs a failed open: the driver is there, but no device
// has the requested name.
TEST(AudioNoDevice, AMachineWithoutOneLogsOneLineAndPlaysSilently) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    engine::log::setQuiet(true);
    engine::log::clear();
    engine::World world{engine::WorldConfig{testing_support::repoAssets(), "", 1}};
    AudioSystem& audio = world.service<AudioSystem>();
    EXPECT_FALSE(audio.openDevice("no such sound card"));
    EXPECT_EQ(engine::log::count("audio: no sound device"), 1u);
    world.step(0);
    auto* s = world.createObject("s")->addComponent<AudioSource>();
    s->clip = kShort;
    s->play();
    for (int i = 0; i < 10; ++i) world.step(kDt);
    EXPECT_TRUE(s->isPlaying());
    // Ten steps count as nine frames, 0.15 s, because the step that first sees the play adds no
    // time.
    EXPECT_NEAR(s->time(), 9 * kDt, 1e-4) << "the clock runs as with a device";
}

}  // namespace
