// The UI kit over the sample package: windows, buttons, controllers and gears, hit testing, scaling,
// transitions, tweens and disposal, extension classes and the loader's errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "engine/object.h"
#include "engine/world.h"
#include "support/nested_groups.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/graph.h"
#include "uikit/progress_bar.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"
#include "uikit/transition.h"
#include "uikit/window.h"

using namespace uikit;

namespace {

// Every test gets a new world, and the stage is a service of that world. The reference is bound
// after the world is built, so the two members must keep this order.
struct Kit : ::testing::Test {
    engine::World world{engine::WorldConfig{TF_UIKIT_DATA, {}, 1}};
    Stage& stage = world.service<Stage>();

    Kit() {
        // Screen and design have the same 1:2 shape, which gives a scale of 540 / 1200 = 0.45 on
        // both axes and a root of exactly 1200 x 2400 design units.
        world.screen() = {540, 1080};
        stage.setContentScale(1200, 2400);
        stage.addPackage("UI/Sample");
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A finger on the node's centre: down this frame, up the next.
    void tap(const Object& node) {
        // Press and release fall in separate frames because the kit reads the pointer while the
        // world steps; both within one frame would not show it a finger held down.
        world.input().pointerPress(stage.screenCentre(node));
        frame();
        world.input().pointerRelease();
        frame();
    }
    std::shared_ptr<Component> showMain() {
        // Built after the screen is set, so the full-screen size is the current root's. The root
        // keeps the component alive even if the caller drops the result.
        auto main = stage.createObject("Sample", "Main");
        main->makeFullScreen();
        stage.root().addChild(main);
        return main;
    }
};

// Records each hook by name. The log belongs to the test and must outlive the window, so tests
// declare it before the window.
struct LoggingWindow : Window {
    std::vector<std::string>* log;
    LoggingWindow(Stage& stage, std::vector<std::string>* l) : Window(stage), log(l) {}
    void OnInit() override {
        log->push_back("init");
        setContentPane(Stage::current().createObject("Sample", "Toast"));
    }
    void OnShown() override { log->push_back("shown"); }
    void OnHide() override { log->push_back("hide"); }
    void OnUpdate() override { log->push_back("update"); }
};

TEST_F(Kit, WindowHooksRunInTheirOrder) {
    std::vector<std::string> log;
    auto w = std::make_shared<LoggingWindow>(stage, &log);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expect;
    };
    // One window goes through all the rows, so each row starts from the state the row before left.
    // The table fixes that OnInit runs once, that repeated shows do nothing, that disposal of a
    // shown window hides it first, and that a disposed window stays silent.
    const std::vector<Step> steps = {
        {"first show", [&] { w->show(); }, {"init", "shown"}},
        {"a frame on the root", [&] { frame(); }, {"update"}},
        {"show again while shown", [&] { w->show(); }, {}},
        {"hide", [&] { w->hide(); }, {"hide"}},
        {"a frame off the root", [&] { frame(); }, {}},
        {"show again", [&] { w->show(); }, {"shown"}},
        {"dispose while shown", [&] { w->dispose(); }, {"hide"}},
        {"a frame after disposal", [&] { frame(); }, {}},
        {"show after disposal", [&] { w->show(); }, {}},
    };
    for (const Step& s : steps) {
        // Cleared before each step, so the comparison covers the hooks of this step alone.
        log.clear();
        s.act();
        EXPECT_EQ(log, s.expect) << s.what;
    }
}

// Once a panel whose content failed to build stayed on the root, and its per-frame hook reached
// the missing parts.
TEST_F(Kit, AWindowThatCannotBeBuiltIsNotShownAndRunsNoHook) {
    // Fails after the log entry and before any content is set, which leaves the window half built.
    struct Broken : LoggingWindow {
        using LoggingWindow::LoggingWindow;
        void OnInit() override {
            log->push_back("init");
            throw engine::ContentError("UI/Sample: Main: 'size' must be [a, b] (two numbers)");
        }
    };
    std::vector<std::string> log;
    auto w = std::make_shared<Broken>(stage, &log);
    // Twice, because a failed OnInit must not count as done: the second show has to call it again
    // and throw again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        log.clear();
        EXPECT_THROW(w->show(), engine::ContentError);
        EXPECT_FALSE(w->isShowing());
        EXPECT_EQ(w->parent(), nullptr);
        frame();
        // Hiding a window that never came up must not reach OnHide, or the log would hold a second
        // entry.
        w->hide();
        EXPECT_EQ(log, std::vector<std::string>{"init"}) << "each show tries again; nothing else runs";
    }
}

TEST_F(Kit, CheckButtonRaisesNothingOnACodeChange) {
    auto main = showMain();
    auto check = main->child<Button>("btn_check");
    ASSERT_TRUE(check);
    int changes = 0;
    check->onChanged([&] { ++changes; });
    // The code turns the button on and the tap turns it off again, so the state changes twice but
    // the listener hears one change.
    check->setSelected(true);
    EXPECT_TRUE(check->selected());
    EXPECT_EQ(changes, 0);
    tap(*check);  // the player's change
    EXPECT_FALSE(check->selected());
    EXPECT_EQ(changes, 1);
}

TEST_F(Kit, ClickListenersAddOrReplace) {
    auto main = showMain();
    auto ok = main->child<Button>("btn_ok");
    std::vector<int> calls;
    ok->onClick([&] { calls.push_back(1); });
    ok->onClick([&] { calls.push_back(2); });
    tap(*ok);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // setClick drops both earlier listeners, so the list holds 3 alone and not 1, 2, 3.
    ok->setClick([&] { calls.push_back(3); });
    tap(*ok);
    EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST_F(Kit, RadioButtonsSelectControllerPagesAndGearsFollow) {
    auto main = showMain();
    Controller* tab = main->controller("c_tab");
    ASSERT_TRUE(tab);
    std::vector<int> heard;
    // Hears changes from the player and from the code alike. The test goes through index 1, 2, 0
    // and 0 again, and the repeat adds nothing, which gives 1, 2, 0.
    tab->onChanged([&] { heard.push_back(tab->selectedIndex()); });
    auto page = main->child<TextField>("txt_page");
    EXPECT_EQ(page->text(), "Page one");

    tap(*main->child("tab2"));  // the player
    // Pages have names besides their index: the page named "2" has index 1, which is the number
    // the listener records.
    EXPECT_EQ(tab->selectedPage(), "2");
    EXPECT_TRUE(main->child<Button>("tab2")->selected());
    EXPECT_FALSE(main->child<Button>("tab1")->selected());
    EXPECT_EQ(page->text(), "Page two");

    tab->setSelectedIndex(2);  // the code: heard too
    EXPECT_EQ(page->text(), "Page three");
    EXPECT_TRUE(main->child<Button>("tab3")->selected());
    tab->setSelectedIndex(0);  // a page without values puts the node's own back
    EXPECT_EQ(page->text(), "Page one");
    tab->setSelectedIndex(0);  // the same page is no change
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 0}));
}

TEST_F(Kit, VisibleGearHidesWhateverTheNodesOwnVisibility) {
    auto main = showMain();
    auto effect = main->child("effect");
    Controller* state = main->controller("c_state");
    // On page 0 the gear hides the node although its own flag is on.
    EXPECT_FALSE(effect->shown());
    state->setSelectedIndex(1);
    EXPECT_TRUE(effect->shown());
    effect->setVisible(false);
    // A node is shown when its own flag and the gear both allow it. Here the gear allows it and
    // the flag does not.
    EXPECT_FALSE(effect->shown());
    effect->setVisible(true);
    state->setSelectedIndex(0);
    EXPECT_FALSE(effect->shown());
    // visible() reports the node's own flag and ignores the gear, so it is true while shown() is
    // false.
    EXPECT_TRUE(effect->visible());
}

TEST_F(Kit, MaskAboveBlocksTouchesAndSortingOrderAppliesAtOnce) {
    auto main = showMain();
    auto ok = main->child<Button>("btn_ok");
    int clicks = 0;
    ok->onClick([&] { ++clicks; });

    auto mask = stage.createObject("Sample", "Mask");
    mask->makeFullScreen();
    mask->setSortingOrder(2);
    stage.root().addChild(mask);
    // The hit is a child inside the mask, so its parent is compared and not the node itself.
    EXPECT_EQ(stage.hitTest(stage.screenCentre(*ok))->parent(), mask.get());
    tap(*ok);
    EXPECT_EQ(clicks, 0);

    // A panel added later but with a lower sorting order stays below the mask...
    auto other = stage.createObject("Sample", "Main");
    other->makeFullScreen();
    stage.root().addChild(other);
    // The draw order runs from bottom to top, so the last entry is the topmost node.
    EXPECT_EQ(stage.root().drawOrder().back(), mask.get());
    // ... until its order is raised to the mask's: then the order of adding decides.
    other->setSortingOrder(2);
    EXPECT_EQ(stage.root().drawOrder().back(), other.get());
    // This taps the button of the second Main, which has no listener here. The count stays at 0
    // until both covers are gone and the first button takes its tap.
    tap(*other->child("btn_ok"));
    mask->dispose();
    other->dispose();
    tap(*ok);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Kit, PressesOnTouchableNodesAreTheKits) {
    auto main = showMain();
    auto ok = main->child<Button>("btn_ok");
    auto off = main->child<Button>("btn_off");
    int clicks = 0;
    off->onClick([&] { ++clicks; });
    // A disabled button claims the press just as an enabled one does, so the game behind it does
    // not react to a finger on it. The background lets the press through.
    struct Case {
        const char* what;
        engine::Vec2 at;
        bool claimed;
    };
    const Case cases[] = {
        {"an enabled button", stage.screenCentre(*ok), true},
        {"a disabled button", stage.screenCentre(*off), true},
        {"the untouchable background", {20, 1060}, false},
    };
    // What the game's updates see in the frame of the press.
    bool claimed = false;
    // Samples the flag within the frame, after the kit has handled the input. It runs in every
    // frame and overwrites the result, so each case is checked between its press and its release.
    world.addSystem(engine::Phase::AfterUpdate,
                    [&](engine::World& w) { claimed = w.input().pointerOverUI(); });
    for (const Case& c : cases) {
        world.input().pointerPress(c.at);
        frame();
        EXPECT_EQ(claimed, c.claimed) << c.what;
        world.input().pointerRelease();
        frame();
    }
    EXPECT_EQ(clicks, 0);  // a disabled button takes no click
}

TEST_F(Kit, AnOverlayThatClaimedThePointerFirstIsLeftAlone) {
    auto main = showMain();
    auto ok = main->child<Button>("btn_ok");
    int clicks = 0;
    ok->onClick([&] { ++clicks; });
    // The order of -10 puts this system ahead of the kit's own input step. It claims the pointer
    // in each frame, so both the press and the release of the tap find it taken.
    world.addSystem(
        engine::Phase::Input, [](engine::World& w) { w.input().setPointerOverUI(true); }, -10);
    tap(*ok);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Kit, ClickSoundGoesThroughTheHookAtTheGlobalVolumeTimesTheButtonsScale) {
    auto main = showMain();
    auto ok = main->child<Button>("btn_ok");
    std::vector<std::pair<std::string, float>> played;
    // The kit plays nothing itself here: it hands the sound and the computed volume to this
    // function, which records them.
    stage.setSoundPlayer([&](const SoundItem& s, float v) { played.emplace_back(s.file, v); });
    EXPECT_THROW(stage.setClickSound("ui://Sample/coin"), engine::ContentError);  // an image, not a sound
    stage.setClickSound("ui://Sample/Click");
    stage.setSoundVolume(0.3f);
    // The button's own scale is 0.8, so the first tap plays at 0.3 * 0.8 = 0.24.
    tap(*ok);
    // A scale of 0 skips the player altogether rather than calling it with volume 0, hence one
    // entry after two taps.
    ok->setSoundVolumeScale(0);
    tap(*ok);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, "Audios/click");
    EXPECT_NEAR(played[0].second, 0.3f * 0.8f, 1e-6);
}

// A node reaches the stage it belongs to, not the one of whichever world is current: here a newer
// world's, which has no packages loaded, no click sound and never steps.
TEST_F(Kit, NodesReachTheirOwnStageWhicheverWorldIsCurrent) {
    // Constructing a second world makes it the current one. From here on, code that asks for the
    // current stage would get the wrong one.
    engine::World other{engine::WorldConfig{TF_UIKIT_DATA, {}, 2}};
    Stage& otherStage = other.service<Stage>();
    ASSERT_EQ(engine::World::current(), &other);
    std::vector<std::string> heard, heardElsewhere;
    stage.setSoundPlayer([&](const SoundItem& s, float) { heard.push_back(s.file); });
    otherStage.setSoundPlayer([&](const SoundItem& s, float) { heardElsewhere.push_back(s.file); });
    stage.setClickSound("ui://Sample/Click");

    auto main = showMain();  // its images find their pictures in this stage's package
    EXPECT_EQ(main->stage(), &stage);
    // A direct click needs no pointer and no frame, so neither world has to step for the sound to
    // be heard.
    main->child<Button>("btn_ok")->performClick();
    EXPECT_EQ(heard, std::vector<std::string>{"Audios/click"});
    EXPECT_TRUE(heardElsewhere.empty());

    auto toast = stage.createObject("Sample", "Toast");
    EXPECT_EQ(toast->home(), &stage) << "built for it, not yet on it";
    // home() is set from creation, while stage() stays null until the node is added to a root.
    EXPECT_EQ(toast->stage(), nullptr);
    stage.root().addChild(toast);
    int done = 0;
    toast->transition("t_show")->play([&] { ++done; });
    // Steps the fixture's world alone. 80 frames are 1.33 s, past the 1.2 s of the transition, so
    // the completion must come from this stage.
    frames(80);
    EXPECT_EQ(done, 1) << "played by its own stage's steps";
}

TEST_F(Kit, ScalingKeepsTheWholeDesignOnScreen) {
    struct Case {
        int w, h;
        float scale, rootW, rootH;
    };
    // The scale is the smaller of width / 1200 and height / 2400, and the root is the screen
    // divided by it. For 540 x 960 that is min(0.45, 0.4) = 0.4, giving 1350 x 2400. For 540 x
    // 1200 it is min(0.45, 0.5) = 0.45, giving 1200 x 2666.67.
    const Case cases[] = {
        {540, 960, 0.4f, 1350, 2400},        // 9:16: the height decides
        {540, 1080, 0.45f, 1200, 2400},      // the design's own 1:2
        {540, 1200, 0.45f, 1200, 2666.67f},  // 9:20: the width decides
        {1080, 2400, 0.9f, 1200, 2666.67f},
    };
    for (const Case& c : cases) {
        world.screen() = {c.w, c.h};
        // Applies the new screen size at once, so the checks need no frame.
        stage.updateScreen();
        EXPECT_NEAR(stage.contentScale(), c.scale, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(stage.root().width(), c.rootW, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(stage.root().height(), c.rootH, 0.01) << c.w << "x" << c.h;
        auto main = showMain();
        // Relations: the bottom text keeps its distance to the bottom, the button stays centred.
        EXPECT_NEAR(main->child("txt_bottom")->y(), c.rootH - 120, 0.01);
        auto ok = main->child("btn_ok");
        EXPECT_NEAR(ok->x() + ok->width() / 2, c.rootW / 2, 0.01);
        EXPECT_NEAR(main->child("bg")->height(), c.rootH, 0.01);
        // Removed before the next size, so each case lays out a new component and none pile up on
        // the root.
        main->dispose();
    }
}

TEST_F(Kit, TransitionCompletionRunsOnceAfterItsLength) {
    auto toast = stage.createObject("Sample", "Toast");
    stage.root().addChild(toast);
    Transition* t = toast->transition("t_show");
    ASSERT_TRUE(t);
    // 1.2 s are 72 frames at 1/60 s, the mark the frame counts below are set around.
    EXPECT_NEAR(t->length(), 1.2f, 1e-6);
    int done = 0, dropped = 0;
    t->play([&] { ++dropped; });
    frames(30);
    t->play([&] { ++done; });  // a replay restarts and drops the earlier call
    // The replay puts the first values in place immediately, before any frame has run.
    EXPECT_NEAR(toast->alpha(), 0, 1e-6);
    frames(60);
    // 60 frames after the replay make 1.0 s, short of 1.2 s. Had the transition gone on from the
    // first play, 90 frames or 1.5 s would have finished it. The 20 frames that follow bring it to
    // 1.33 s.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(t->playing());
    frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->playing());
    EXPECT_NEAR(toast->alpha(), 0, 1e-6);
    // Two more seconds show that the completion does not repeat and that the dropped call stays
    // dropped.
    frames(120);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(dropped, 0);
}

TEST_F(Kit, TweensEaseOutQuadByDefaultAndRunInGameTime) {
    auto node = stage.createObject("Sample", "Toast");
    std::vector<float> values;
    stage.tweens().to(*node, 0, 1, 1.0f, [&](float v) { values.push_back(v); });
    // The first step already moves the tween, so four steps of a quarter second give four values
    // and end exactly on 1. At t = 0.25 the value is 0.25 * 1.75 = 0.4375.
    for (int i = 0; i < 4; ++i) world.step(0.25f);
    const float expected[] = {0.4375f, 0.75f, 0.9375f, 1.0f};  // t (2 - t)
    ASSERT_EQ(values.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(values[size_t(i)], expected[i], 1e-5) << i;

    // A delayed call of 2 s at half speed runs after 4 s of real time.
    world.time().timeScale = 0.5f;
    int calls = 0;
    stage.tweens().delayedCall(*node, 2.0f, [&] { ++calls; });
    // 15 steps of 0.25 s at half speed are 1.875 s of game time, still short of 2. The 16th
    // reaches 2.0 exactly, since these steps have no rounding error in binary.
    for (int i = 0; i < 15; ++i) world.step(0.25f);
    EXPECT_EQ(calls, 0);
    world.step(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Kit, DisposalCancelsTheNodesTweensCallsAndListeners) {
    auto node = stage.createObject("Sample", "Toast");
    int ran = 0;
    stage.tweens().to(*node, 0, 1, 0.5f, [&](float) { ++ran; });
    stage.tweens().delayedCall(*node, 0.1f, [&] { ++ran; });
    // This one has no callback to count. It is covered by the check that no tween stays active.
    stage.tweens().moveTo(*node, 100, 100, 0.5f);
    node->transition("t_show")->play([&] { ++ran; });
    // The listener is tied to the node's alive token, so disposal ends it without an explicit
    // removal.
    world.bus().addListener("Ping", node->aliveToken(), [&] { ++ran; });
    node->dispose();
    frames(60);
    world.bus().broadcast("Ping");
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(stage.tweens().active(), 0u);
    // A disposed node starts nothing new either.
    stage.tweens().delayedCall(*node, 0, [&] { ++ran; });
    // A delay of 0 would be due in this very frame, so one step is enough to show that the call
    // was refused.
    frame();
    EXPECT_EQ(ran, 0);
}

struct ToastBox : Component {
    bool sawTitle = false;
    // Runs once the children exist, so they can be looked up, but before the component is on a
    // root. That is why the width comes from the current stage.
    void onConstructed() override {
        sawTitle = child("title") != nullptr;
        setPosition((Stage::current().root().width() - width()) * 0.5f, 0);
    }
};

// A message box that shows itself, plays its transition and disposes itself when it ends.
struct SelfClosingToast : Component {
    void onConstructed() override {
        // The bare this is acceptable because disposal drops a pending completion, so the call
        // cannot reach a node that has been disposed earlier.
        transition("t_show")->play([this] { dispose(); });
    }
};

TEST_F(Kit, AToastDisposesItselfWhenItsTransitionEnds) {
    stage.registerExtension<SelfClosingToast>("ui://Sample/Toast");
    // The class must be registered before this, as the choice of class is made when the component
    // is created.
    for (int i = 0; i < 2; ++i) stage.root().addChild(stage.createObject("Sample", "Toast"));
    ASSERT_EQ(stage.root().numChildren(), 2u);  // the root holds the only references
    // 60 frames are 1.0 s, too early for the 1.2 s transition; 20 more pass its end. Each toast
    // then disposes itself from inside its own completion call, which releases the root's
    // reference to it.
    frames(60);
    EXPECT_EQ(stage.root().numChildren(), 2u);
    frames(20);
    EXPECT_EQ(stage.root().numChildren(), 0u);
}

TEST_F(Kit, ExtensionClassIsWhatTheComponentCreates) {
    stage.registerExtension<ToastBox>("ui://Sample/Toast");
    // The cast gives null if the kit built its plain component, so the assertion below tells
    // whether the registered class was used.
    auto made = std::dynamic_pointer_cast<ToastBox>(stage.createObject("Sample", "Toast"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->sawTitle);
    // (1200 - 800) / 2 = 200 for a toast 800 wide on the 1200 wide root.
    EXPECT_NEAR(made->x(), 200, 1e-4);
    // A class that does not fit the component's type is refused.
    stage.registerExtension<ToastBox>("ui://Sample/GreenButton");
    // Registration accepts any class; the mismatch with a button shows up when the component is
    // created.
    EXPECT_THROW(stage.createObject("Sample", "GreenButton"), engine::ContentError);
}

TEST_F(Kit, ProgressBarAndSliderSizeTheirFill) {
    auto main = showMain();
    auto bar = main->child<ProgressBar>("bar");
    // The full track is 880 wide and the value is 65 of 100, so the fill is 572.
    EXPECT_NEAR(bar->child("bar")->width(), 880 * 0.65f, 1e-3);
    EXPECT_EQ(bar->child("title")->text(), "65/100");
    bar->setValue(250);  // clamped to a full bar
    EXPECT_NEAR(bar->child("bar")->width(), 880, 1e-3);
    auto slider = main->child<Slider>("fight_bar");
    slider->setValue(5);
    // A value of 5 fills half the track, 440 of 880. The grip's left edge lies 30 before the end
    // of the fill, at 410.
    EXPECT_NEAR(slider->child("bar")->width(), 440, 1e-3);
    EXPECT_NEAR(slider->child("grip")->x(), 440 - 30, 1e-3);
}

TEST_F(Kit, LookupByNameAndPathAndPathsOfShownNodes) {
    auto main = showMain();
    EXPECT_TRUE(main->childByPath("bar/title"));
    EXPECT_FALSE(main->childByPath("bar/nothing"));
    // A path that goes on below a node without children gives null, like an unknown name, and does
    // not throw.
    EXPECT_FALSE(main->childByPath("txt_title/x"));
    EXPECT_EQ(main->childByPath("btn_ok/title")->path(), "Sample/Main/btn_ok/title");
    // findShown() takes the same string that path() returns, so a path can be stored and later
    // turned back into its node.
    EXPECT_EQ(stage.findShown("Sample/Main/btn_ok/title").get(), main->childByPath("btn_ok/title").get());
}

TEST_F(Kit, PlaceholderHostsASceneObjectUntilItIsDisposed) {
    auto main = showMain();
    auto effect = main->child<Graph>("effect");
    engine::SceneObject* fx = world.createObject("fx");
    effect->setNativeObject(fx);
    EXPECT_TRUE(fx->drawnByUI());  // the UI draws it, not the 3D pass
    // The reference turns false once the object is destroyed. The raw pointer could not be tested
    // after that.
    engine::ObjectRef ref(fx);
    frame();
    EXPECT_TRUE(ref);
    main->dispose();
    // The check comes after a frame, so the destruction may be carried out within the step rather
    // than inside dispose().
    frame();
    EXPECT_FALSE(ref);  // destroyed with the node
}

TEST_F(Kit, LoadingAPackageTwiceLeavesItInPlace) {
    // The address must stay the same across the second load, since nodes and callers may still
    // hold the first package.
    Package* first = stage.package("Sample");
    EXPECT_EQ(&stage.addPackage("UI/Sample"), first);
}

// One broken package per case, written beside the sample; each error is one line naming the place.
TEST(KitLoader, BrokenPackagesGiveOneLineNamingThePlace) {
    // A plain test without the fixture, because each case needs a world of its own on this folder.
    // The process id keeps parallel runs apart.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("uikit_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "UI");
    const std::string dir = (root / "UI").string() + "/";
    struct Case {
        const char* name;
        std::string json;
        const char* expect;
    };
    auto pkg = [](const std::string& name, const std::string& main) {
        return R"({"name": ")" + name + R"(", "components": {"Main": )" + main + "}}";
    };
    // Each component holds ten of the next: a file of a few lines that builds a million nodes.
    auto tenfold = [](const std::string& name) {
        std::string components;
        // L0 holds ten L1, and so on down to L5 with ten L6, which makes 10^6 copies of L6 from a
        // single L0. The loop writes L0 to L5, and the return adds L6 with one text and Main with
        // one L0.
        for (int level = 0; level < 6; ++level) {
            std::string children;
            for (int i = 0; i < 10; ++i)
                children += std::string(i ? ", " : "") + R"({"kind": "component", "src": "L)" +
                            std::to_string(level + 1) + R"("})";
            components += R"("L)" + std::to_string(level) + R"(": {"children": [)" + children + "]}, ";
        }
        return R"({"name": ")" + name + R"(", "components": {)" + components +
               R"("L6": {"children": [{"kind": "text"}]}, "Main": {"children": [{"kind": "component", "src": "L0"}]}}})";
    };
    // The last column is a part of the expected message, not all of it. Entries that begin with a
    // colon leave the place open, because the depth and node limits are hit somewhere inside a
    // nested tree.
    const Case cases[] = {
        {"BadName", R"({"name": "Other", "components": {}})", "UI/BadName: 'name' is 'Other'"},
        {"BadKind", pkg("BadKind", R"({"children": [{"kind": "buton", "name": "b"}]})"),
         "UI/BadKind: Main/b: unknown kind 'buton'"},
        {"BadUrl", pkg("BadUrl", R"({"children": [{"kind": "image", "name": "i", "src": "ui://Nope/x"}]})"),
         "UI/BadUrl: Main/i: 'src' names no image ('ui://Nope/x')"},
        {"BadPage", pkg("BadPage", R"({"controllers": [{"name": "c", "pages": 2}],
                            "children": [{"kind": "text", "name": "t", "gears": [{"controller": "c", "visible": ["5"]}]}]})"),
         "UI/BadPage: Main/t: gear of 'c': controller 'c' has no page '5'"},
        {"BadTrack", pkg("BadTrack", R"({"transitions": [{"name": "t_x", "tracks": [{"target": "ghost",
                            "property": "alpha", "to": 1}]}]})"),
         "UI/BadTrack: Main: transition 't_x': no child 'ghost' to animate"},
        {"BadColor",
         pkg("BadColor", R"({"children": [{"kind": "graph", "name": "g", "shape": "rect", "fill": "#zz"}]})"),
         "UI/BadColor: Main/g: 'fill'"},
        // Past the limits the templates have too: once a stack overflow, a 16.8 GB list of page
        // names, a float conversion out of range, and a few nodes that included millions.
        {"Deep", pkg("Deep", kit_test::nestedGroups(70)), ": UI nodes nest deeper than 64 levels"},
        {"Deeper", pkg("Deeper", kit_test::nestedGroups(50000)),
         "UI/Deeper: Main: lists and objects nest deeper than 256 levels"},
        {"Pages", pkg("Pages", R"({"controllers": [{"name": "c", "pages": 1000000000}]})"),
         "UI/Pages: Main: controller 'c': 'pages': a controller has at most 1000 pages, not 1000000000"},
        {"Huge", pkg("Huge", R"({"children": [{"kind": "graph", "name": "g", "size": [1e300, 1]}]})"),
         "UI/Huge: Main/g: 'size' is out of range"},
        {"Many", tenfold("Many"), ": the component builds more than 100000 nodes"},
    };
    for (const Case& c : cases) {
        { std::ofstream(dir + c.name + ".json") << c.json; }
        // The file is already closed here, as its stream lived in the braces above. A new world
        // per case keeps a failed package from affecting the next.
        engine::World world{engine::WorldConfig{root, {}, 1}};
        Stage& stage = world.service<Stage>();
        std::string error;
        try {
            // Some faults surface while the package loads and others when Main is built, so both
            // calls share one try. If neither throws, error stays empty and the search below fails
            // with the case's name.
            stage.addPackage(std::string("UI/") + c.name);
            stage.createObject(c.name, "Main");
        } catch (const engine::ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
        // Parser messages and nested places must be folded into a single line, so that a log shows
        // the whole error as one entry.
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
