/*
 * Checks the script language that drives the game: ScriptRunner::parse turns text into commands or
 * into an error that starts with the file and line, and a runner then plays the commands on a
 * world. The caller asks beforeFrame() before each frame and steps the world once while it returns
 * true. A false means that the script has ended or failed, which failed() and error() tell apart.
 */
#include "app/script.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/ads/ads_events.h"
#include "game/ads/ads_manager.h"
#include "game/register.h"
#include "support/temp_dir.h"

using app::Script;
using app::ScriptRunner;

TEST(Script, ParsesCommandsAndComments) {
    Script s;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse(
        "s.txt",
        "# start\nwait 0.5\n\nframes 3 # three\nkey Escape\npointer down 10 20\n"
        "pointer up\ntap 1 2\ntouch-world move 0 -5\ndump out.json\nad finish\nad close\nquit\n",
        s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 11u);
    EXPECT_EQ(s.commands[1].name, "frames");
    EXPECT_EQ(s.commands[1].line, 4);
    // The word "move" is not among the numbers, and a ground point may be negative, unlike a frame
    // count.
    EXPECT_EQ(s.commands[6].numbers, (std::vector<double>{0, -5}));
}

TEST(Script, ErrorsNameTheLine) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, because one row holds a NUL byte in its middle, where a plain C string
        // would end.
        std::string text;
        const char* expect;
    } cases[] = {
        {"wait 1\njump 3\n", "s.txt:2: unknown command 'jump'"},
        {"wait soon\n", "s.txt:1: 'soon' is not a number"},
        {"wait\n", "s.txt:1: expected wait SECONDS"},
        {"pointer sideways 1 2\n", "s.txt:1: expected pointer"},
        {"touch-world down 1\n", "s.txt:1: expected touch-world"},
        {"finger down 1 2\n", "s.txt:1: expected finger"},
        {"finger up\n", "s.txt:1: expected finger"},
        {"finger move 1 -5 3\n", "s.txt:1: negative value"},
        {"frames -2\n", "s.txt:1: negative value"},
        {"dump\n", "s.txt:1: expected dump FILE"},
        {"frames 1e300\n", "s.txt:1: '1e300' is out of range"},
        {"tap 1e300 0\n", "s.txt:1: '1e300' is out of range"},
        {"wait 1e400\n", "s.txt:1: '1e400' is not a number"},
        {"ad\n", "s.txt:1: expected ad close | ad finish"},
        {"ad skip\n", "s.txt:1: expected ad close | ad finish"},
        // Once the dump went to the name cut at the NUL and the script ended well; raw bytes of the
        // script reached the terminal; a package's name read a file outside the assets.
        {"dump out\0.json\n"s, "s.txt:1: 'out\\x00.json' holds a NUL byte"},
        {"fl\xFF\x1b[2Jy 1\n", "s.txt:1: unknown command 'fl\\xff\\x1b[2Jy'"},
        {"wait \x01\n", "s.txt:1: '\\x01' is not a number"},
        {"show-ui ../../../../etc/passwd x\n",
         "s.txt:1: show-ui: '../../../../etc/passwd' is not a package name"},
        {"show-ui .. x\n", "s.txt:1: show-ui: '..' is not a package name"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(ScriptRunner::parse("s.txt", c.text, s, error)) << c.text;
        // Compares the beginning only, so a row can leave out the rest of a long usage text. Two
        // kinds of large number differ: 1e300 fits a double and is out of range, while 1e400 does
        // not fit and is no number.
        EXPECT_EQ(error.rfind(c.expect, 0), 0u) << error;
    }
}

TEST(Script, WaitsFramesKeysAndTapsDriveTheWorldFrameByFrame) {
    testing_support::TempDir dir;
    engine::World world({dir.path(), "", 1});
    Script s;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse(
        "s.txt", "key A\nframes 2\ntap 5 6\nwait 0.1\ndump " + (dir / "d.json").string() + "\n", s, error));
    ScriptRunner runner(std::move(s), {});
    int frames = 0, keyFrames = 0, downFrames = 0;
    while (runner.beforeFrame(world)) {
        // The booleans add up as 0 or 1, which counts the frames that saw the key or the pointer
        // go down; each must come to exactly one, although more frames follow.
        keyFrames += world.input().keyDown("A");
        downFrames += world.input().pointerDown();
        world.step(1.0f / 60.0f);
        ++frames;
        // Stops the loop if the script never ends.
        ASSERT_LT(frames, 100);
    }
    EXPECT_FALSE(runner.failed()) << runner.error();
    EXPECT_EQ(keyFrames, 1);
    EXPECT_EQ(downFrames, 1);
    EXPECT_FALSE(world.input().pointerHeld()) << "a tap releases on the next frame";
    // key (1 frame) + frames 2 + tap (1 frame) + 0.1 s (6 frames)
    EXPECT_EQ(frames, 1 + 2 + 1 + 6);
    EXPECT_TRUE(std::filesystem::exists(dir / "d.json"));
}

TEST(Script, TouchWorldPutsThePointerWhereTheCameraSeesTheGroundPoint) {
    testing_support::TempDir dir;
    engine::World world({dir.path(), "", 1});
    auto* camObj = world.createObject("cam");
    camObj->setTag("MainCamera");
    camObj->setPosition({0, 32.3f, -23.8f});
    // Tilts the camera down by 54 degrees, so its view meets the ground.
    camObj->setLocalEulerAngles({54, 0, 0});
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->fieldOfView = 50;
    Script s;
    std::string error;
    ASSERT_TRUE(ScriptRunner::parse("s.txt", "touch-world down 3 -4\nframes 1\n", s, error));
    ScriptRunner runner(std::move(s), {});
    ASSERT_TRUE(runner.beforeFrame(world));
    engine::Ray ray = cam->screenPointToRay(world.input().pointerPosition(), world.screen());
    // Goes the opposite way to the command, from the screen point back to the ground. On the plane
    // y = 0, origin.y + t * direction.y = 0 gives this t; it is positive because the camera is
    // above the ground and the ray points down.
    float t = -ray.origin.y / ray.direction.y;
    engine::Vec3 ground = ray.origin + ray.direction * t;
    EXPECT_NEAR(ground.x, 3, 1e-3);
    // The second number of touch-world is z, not a height.
    EXPECT_NEAR(ground.z, -4, 1e-3);
    EXPECT_TRUE(world.input().pointerHeld());
}

TEST(Script, AFailedDumpIsAnErrorNotASuccess) {
    testing_support::TempDir dir;
    engine::World world({dir.path(), "", 1});
    Script s;
    std::string error;
    // On Linux /dev/full can be opened but every write to it fails for lack of space, so the error
    // has to be noticed when writing, not when opening.
    ASSERT_TRUE(ScriptRunner::parse("s.txt", "dump /dev/full\n", s, error));
    ScriptRunner runner(std::move(s), {});
    EXPECT_FALSE(runner.beforeFrame(world));
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.error(), "s.txt:1: cannot write the dump to '/dev/full'");
}

TEST(Script, AdCommandsCloseOrFinishTheShownAdvertOrSayWhyNot) {
    engine::log::setQuiet(true);
    engine::World world({});
    game::ads::registerComponents(world.registry());
    auto* ads = world.createObject("AdsManager")->addComponent<game::AdsManager>();
    // Plays one script to its end on the shared world and returns the runner's error, empty on
    // success. The runner is new each time, but an advert left showing is still there for the next
    // script.
    auto run = [&](const std::string& text) {
        Script s;
        std::string error;
        EXPECT_TRUE(ScriptRunner::parse("s.txt", text, s, error)) << error;
        ScriptRunner runner(std::move(s), {});
        while (runner.beforeFrame(world)) world.step(1.0f / 60.0f);
        return runner.error();
    };
    EXPECT_EQ(run("ad close\n"), "s.txt:1: ad close: no advert is showing");
    // 240 frames are 4 s of game time, in which the first advert gets ready.
    for (int i = 0; i < 240; ++i) world.step(1.0f / 60.0f);
    ads->GameShowReward(game::AdsEvents::Add_Power_ads);
    world.step(1.0f / 60.0f);
    game::AdvertOverlay& overlay = world.service<game::AdBridge>().overlay();
    ASSERT_TRUE(overlay.showing());
    // Only the start is compared, up to the bracket that opens the details.
    EXPECT_EQ(run("ad close\n").rfind("s.txt:1: ad close: the advert shows no close or skip button yet (", 0),
              0u);
    EXPECT_TRUE(overlay.showing());
    EXPECT_EQ(run("tap-ui advert/close\n"),
              "s.txt:1: tap-ui: 'advert/close' is not shown yet (the countdown runs)");
    EXPECT_EQ(run("tap-ui MainPanel/btn_start\n"),
              "s.txt:1: tap-ui: 'MainPanel/btn_start' would not take the touch: an advert lies above it");
    // Finishing the advert is what makes the close button available: the same tap was refused
    // above during the countdown. The extra frame lets the tap take effect.
    EXPECT_EQ(run("ad finish\ntap-ui advert/close\nframes 1\n"), "");
    EXPECT_FALSE(overlay.showing());
    // The next advert loads, then the next request shows it.
    for (int i = 0; i < 240 && !ads->rewardVideo->isReady(); ++i) world.step(1.0f / 60.0f);
    ads->GameShowReward(game::AdsEvents::Add_Power_ads);
    world.step(1.0f / 60.0f);
    ASSERT_TRUE(overlay.showing());
    // The command refused earlier now succeeds, because the advert was finished first.
    EXPECT_EQ(run("ad finish\nad close\n"), "");
    EXPECT_FALSE(overlay.showing());
}
