/*
 * Drives the advertising manager in a headless world with a stepped clock and checks when adverts
 * show, how they close and which reward event follows. A test waits a few seconds for
 * initialisation and loading, asks the manager for an advert, steps a frame so that the overlay
 * comes up, ends the advert and taps its close button. The reward travels over the world's message
 * bus into the heard list, stamped with real time. Nothing moves between frames, so each
 * expectation about a result must follow enough steps for it to arrive.
 */
#include "game/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "adnet/thread_scheduler.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/ads/ads_events.h"
#include "game/ads/ads_listeners.h"
#include "game/register.h"

using game::AdBridge;
using game::AdsEvents;
using game::AdsManager;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A headless world with the advertising manager, the SDK on its own thread and a stepped clock,
// and one listener for each reward event that notes when it heard it.
struct AdsWorld {
    // Network settings, when given, go into a bridge installed before the ads module and the
    // manager, so that both meet that network from the first frame. Passing listen as false leaves
    // the bus without a listener for the reward events.
    explicit AdsWorld(std::optional<adnet::NetworkSettings> network = {}, bool listen = true) {
        engine::log::setQuiet(true);
        if (network)
            world.installService(std::make_unique<AdBridge>(
                world, *network, std::make_unique<adnet::ThreadScheduler>(adnet::ClockMode::Stepped)));
        game::ads::registerComponents(world.registry());
        game::ads::install(world);
        manager = world.createObject("AdsManager")->addComponent<AdsManager>();
        // The listeners capture the address of each event name, which is a static member and so
        // outlives them. They also capture this, so an AdsWorld must stay where it was
        // constructed. Unscaled time is noted because the reward delay is measured in real
        // seconds.
        if (listen)
            for (const std::string* e : {&AdsEvents::ShuXing_Up_ads, &AdsEvents::GameOver_get_Gold_ads,
                                         &AdsEvents::Add_Power_ads, &AdsEvents::Add_Gold_ads})
                world.bus().addListener(*e, this, [this, e] {
                    heard.push_back({*e, world.time().unscaledTime});
                });
        // The game's own input, after the overlay's and the UI's: does it still see the pointer?
        world.addSystem(engine::Phase::Input,
                        [this](engine::World& w) { gameSawPointer = !w.input().pointerOverUI(); });
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kStep);
    }
    // Rounds to the nearest frame, since the float step makes quotients land just beside whole
    // numbers: 4.9 s is 294 frames and 0.2 s is 12.
    void seconds(double s) { frames(int(std::lround(s / kStep))); }
    game::AdvertOverlay& overlay() { return world.service<AdBridge>().overlay(); }
    // A finger on the point and off again, as a player taps; the time of the release frame.
    double tap(float x, float y) {
        // Press and release each get a frame of their own, so that input handling sees both edges.
        world.input().pointerPress({x, y});
        frames(1);
        world.input().pointerRelease();
        frames(1);
        return world.time().unscaledTime;
    }
    double tapClose() {
        // Without a close button this records a failure and returns 0 instead of reading an empty
        // optional; otherwise it taps the centre of the button.
        std::optional<game::AdvertOverlay::Rect> b = overlay().closeButton();
        EXPECT_TRUE(b);
        return b ? tap(b->x + b->width / 2, b->y + b->height / 2) : 0;
    }
    nlohmann::json dump() { return world.dumpState()["ads"]; }

    engine::World world{{}};
    // Belongs to the world, so the pointer is good only while that component exists; the account
    // id test destroys it in its second world and looks up a new one.
    AdsManager* manager = nullptr;
    std::vector<std::pair<std::string, double>> heard;
    // Starts true, so a false reading proves that the game's input system ran while the pointer
    // was taken.
    bool gameSawPointer = true;
};

}  // namespace

TEST(AdsManager, ARewardReachesItsListenerAFifthOfARealSecondAfterTheCloseAtAnyTimeScale) {
    // The scales tell real time from game time: 0.2 s of game time would last 0.8 real seconds at
    // scale 0.25 and about 0.07 at scale 3, and both fall outside the bounds checked below.
    for (float scale : {1.0f, 0.25f, 3.0f}) {
        AdsWorld w;
        w.world.time().timeScale = scale;
        w.seconds(4);
        ASSERT_TRUE(w.manager->rewardVideo && w.manager->rewardVideo->isReady()) << scale;

        w.manager->GameShowReward(AdsEvents::ShuXing_Up_ads);
        w.frames(1);
        ASSERT_TRUE(w.overlay().showing()) << scale;
        // Covered: the game's clock stands, the overlay has the pointer, no close before the end.
        double gameTime = w.world.time().time;
        w.seconds(2);
        EXPECT_EQ(w.world.time().time, gameTime);
        EXPECT_TRUE(w.world.time().paused);
        EXPECT_FALSE(w.gameSawPointer);
        EXPECT_FALSE(w.overlay().closeButton());
        // No close button is offered yet, so a tap must leave the advert up.
        w.tap(520, 50);
        EXPECT_TRUE(w.overlay().showing());

        w.overlay().finish();
        double closedAt = w.tapClose();
        EXPECT_FALSE(w.overlay().showing());
        EXPECT_FALSE(w.world.time().paused);
        EXPECT_EQ(w.world.time().timeScale, scale) << "the game's own time scale is left alone";
        // Waits at most 60 frames, one real second, so a reward that never comes fails the test
        // instead of hanging it.
        for (int i = 0; i < 60 && w.heard.empty(); ++i) w.frames(1);
        ASSERT_EQ(w.heard.size(), 1u) << scale;
        EXPECT_EQ(w.heard[0].first, AdsEvents::ShuXing_Up_ads);
        double delay = w.heard[0].second - closedAt;
        // The small tolerance absorbs rounding. The upper bound allows three frames, 0.05 s,
        // because the close and the end of the wait are both noticed on frame boundaries.
        EXPECT_GE(delay, 0.2 - 1e-6) << scale;
        EXPECT_LE(delay, 0.2 + 3 * kStep) << scale;
        EXPECT_GT(w.world.time().time, gameTime) << "the game runs again";

        // Long enough for a second, unwanted reward to turn up and for the next advert to load.
        w.seconds(5);
        EXPECT_EQ(w.heard.size(), 1u) << "one close, one reward";
        nlohmann::json d = w.dump();
        EXPECT_EQ(d["sdk"], "ready");
        EXPECT_EQ(d["event_reward"], AdsEvents::ShuXing_Up_ads) << "kept after its broadcast";
        EXPECT_EQ(d["broadcasts"], 1);
        EXPECT_EQ(d["rewardVideo"]["shows"], 1);
        EXPECT_EQ(d["rewardVideo"]["closes"], 1);
        EXPECT_EQ(d["rewardVideo"]["completions"], 1);
        EXPECT_EQ(d["rewardVideo"]["ready"], true) << "the next advert has loaded";
        EXPECT_EQ(d["showing"], nullptr);
    }
}

TEST(AdsManager, TwoRequestsBeforeACloseBroadcastOnlyTheLater) {
    AdsWorld w;
    w.seconds(4);
    w.manager->GameShowReward(AdsEvents::Add_Power_ads);
    w.frames(1);
    // Asked while the first advert is still up. The pending event is replaced, so the single close
    // pays this one and Add_Power_ads is not heard.
    w.manager->GameShowReward(AdsEvents::GameOver_get_Gold_ads);
    w.frames(1);
    w.overlay().finish();
    w.tapClose();
    w.seconds(1);
    ASSERT_EQ(w.heard.size(), 1u);
    EXPECT_EQ(w.heard[0].first, AdsEvents::GameOver_get_Gold_ads);
}

TEST(AdsManager, ATapBeforeInitialisationShowsNothingPaysNothingAndTheNextTapShows) {
    AdsWorld w;
    w.frames(1);  // its first frame asks the SDK to initialise; the report takes half a second
    ASSERT_EQ(w.dump()["sdk"], "initialising");
    ASSERT_FALSE(w.manager->rewardVideo);
    w.manager->GameShowReward(AdsEvents::ShuXing_Up_ads);
    EXPECT_TRUE(w.manager->rewardVideo) << "the missing object is made";
    EXPECT_FALSE(w.manager->fullScreenVideo);
    w.frames(2);
    EXPECT_FALSE(w.overlay().showing());
    // Initialisation and loading finish within this wait, so an advert remembered from the early
    // tap would show here. The early request must be dropped, not queued.
    w.seconds(5);
    EXPECT_TRUE(w.heard.empty());
    EXPECT_FALSE(w.overlay().showing());

    ASSERT_TRUE(w.manager->rewardVideo->isReady());
    EXPECT_TRUE(w.manager->fullScreenVideo);
    w.manager->GameShowReward(AdsEvents::ShuXing_Up_ads);
    w.frames(1);
    EXPECT_TRUE(w.overlay().showing());
}

TEST(AdsManager, ACompletionWithoutACloseFromTheSdkThreadPaysNothing) {
    AdsWorld w;
    w.seconds(1);
    // The pending event is set directly and no advert is shown, so the listener's callbacks alone
    // decide whether anything is paid.
    AdsManager::event_reward() = AdsEvents::Add_Gold_ads;
    game::AdsRewardListener listener(w.world.service<AdBridge>().context());
    // Joining the thread means the callback has returned before the frames that pick up its
    // result.
    std::thread([&] { listener.onCompleted(); }).join();
    w.seconds(1);
    EXPECT_TRUE(w.heard.empty());
    EXPECT_EQ(w.dump()["rewardVideo"]["completions"], 1);

    // The close is what pays, once, with the event that has been pending since before the
    // completion.
    std::thread([&] { listener.onClosed(); }).join();
    w.seconds(1);
    ASSERT_EQ(w.heard.size(), 1u);
    EXPECT_EQ(w.heard[0].first, AdsEvents::Add_Gold_ads);
}

TEST(AdsManager, AFailedInitialisationShowsNothingAndPaysNothingAndTheGameGoesOn) {
    adnet::NetworkSettings down;
    down.initFails = true;
    AdsWorld w(down);
    // The log counts across worlds, so the test compares against the count at this point. The
    // first attempt happens in the first frame, after this line.
    size_t failures = engine::log::count("initialisation failed: cannot reach the ad network");
    w.seconds(2);
    EXPECT_EQ(w.dump()["sdk"], "failed");
    EXPECT_FALSE(w.manager->rewardVideo);
    EXPECT_FALSE(w.manager->fullScreenVideo);
    // Each round makes both kinds of request and then waits two seconds for the failure to come
    // back.
    for (int i = 0; i < 3; ++i) {
        w.manager->GameShowReward(AdsEvents::ShuXing_Up_ads);
        w.manager->ShowFullscreenVideo();
        w.seconds(2);
    }
    EXPECT_TRUE(w.manager->rewardVideo) << "each request makes the missing object";
    EXPECT_TRUE(w.manager->fullScreenVideo);
    EXPECT_FALSE(w.manager->rewardVideo->isReady());
    EXPECT_FALSE(w.overlay().showing());
    EXPECT_TRUE(w.heard.empty());
    EXPECT_FALSE(w.world.time().paused);
    // The first attempt accounts for one more failure, so exceeding failures + 1 takes at least
    // one retry.
    EXPECT_GT(engine::log::count("initialisation failed: cannot reach the ad network"), failures + 1)
        << "every request tries again";
    double before = w.world.time().time;
    w.frames(1);
    EXPECT_GT(w.world.time().time, before);
}

TEST(AdsManager, ARewardNobodyListensToIsLoggedAndPaysNothing) {
    AdsWorld w({}, /*listen=*/false);
    w.seconds(4);
    size_t before = engine::log::count("message bus: broadcasting 'Add_Gold_ads', which no listener holds");
    w.manager->GameShowReward(AdsEvents::Add_Gold_ads);
    w.frames(1);
    w.overlay().finish();
    w.tapClose();
    w.seconds(1);
    // The broadcast still happens and is counted in the dump; it just finds no listener, which
    // adds one line to the log.
    EXPECT_EQ(engine::log::count("message bus: broadcasting 'Add_Gold_ads', which no listener holds"),
              before + 1);
    EXPECT_EQ(w.dump()["broadcasts"], 1);
}

TEST(AdsManager, AFullScreenVideoOffersItsSkipAfterFiveSecondsAndPaysNothing) {
    AdsWorld w;
    w.seconds(4);
    w.manager->ShowFullscreenVideo();
    w.frames(1);
    ASSERT_TRUE(w.overlay().showing());
    EXPECT_EQ(w.dump()["showing"]["kind"], "full-screen");
    // With the frame above, 295 frames or about 4.92 s have passed since the request; the next 0.2
    // s brings it to about 5.12 s, so the two checks straddle the five-second mark.
    w.seconds(4.9);
    EXPECT_FALSE(w.overlay().closeButton());
    w.seconds(0.2);
    EXPECT_EQ(w.dump()["showing"]["skipButton"], true);
    w.tapClose();
    EXPECT_FALSE(w.overlay().showing());
    w.seconds(1);
    EXPECT_TRUE(w.heard.empty());
    nlohmann::json d = w.dump();
    EXPECT_EQ(d["fullScreenVideo"]["shows"], 1);
    EXPECT_EQ(d["fullScreenVideo"]["closes"], 1);
    // The two advert kinds keep separate counters, so this close must not appear under the
    // rewarded video.
    EXPECT_EQ(d["rewardVideo"]["closes"], 0);
}

TEST(AdsManager, TheSceneSetsTheAccountIds) {
    AdsWorld w({}, false);
    // Compared at the end, after both worlds: a rise of one means the duplicate manager built
    // below did not ask for its bad unit id.
    size_t before = engine::log::count("rewarded video: unknown unit id 'not-a-unit'");
    w.world.build(
        {{"name", "Ads2"}, {"components", {{{"type", "AdsManager"}, {"rewardVideoId", "not-a-unit"}}}}},
        nullptr, "test");
    // One manager for the run: the second is removed, and the first keeps its ids.
    w.frames(1);
    EXPECT_EQ(AdsManager::Instance(), w.manager);

    AdsWorld other({}, false);
    // The manager made by the constructor has to be gone, with a frame for its removal, or the one
    // from the scene would be treated as the duplicate.
    other.world.destroy(other.manager->object().getComponent<AdsManager>());
    other.frames(1);
    auto* m = other.world
                  .build({{"name", "Ads"},
                          {"components", {{{"type", "AdsManager"}, {"rewardVideoId", "not-a-unit"}}}}},
                         nullptr, "test")
                  ->getComponent<AdsManager>();
    ASSERT_EQ(AdsManager::Instance(), m);
    EXPECT_EQ(m->rewardVideoId, "not-a-unit");
    // The scene names no app id, so the default stays.
    EXPECT_EQ(m->appid, adnet::kTestAppId);
    other.seconds(5);
    EXPECT_EQ(engine::log::count("rewarded video: unknown unit id 'not-a-unit'"), before + 1);
    EXPECT_FALSE(m->rewardVideo->isReady());
    // The full-screen unit keeps its default id, and loads although the rewarded one failed.
    EXPECT_TRUE(m->fullScreenVideo->isReady());
}
