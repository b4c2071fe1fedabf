/*
 * Pushes made-up SDL events into the queue and checks what the platform turns them into: pointer,
 * touches, key states and the request to close. Helpers build the events, poll() starts a new
 * input frame and drains the queue, and the tests then read the Input. Events pushed before one
 * poll() all belong to the same frame.
 */
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/platform/sdl_calls.h"
#include "engine/platform/sdl_platform.h"

using namespace engine;

namespace {

// Events as SDL delivers them from a phone or a desktop, through the offscreen back end.
class PlatformEvents : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformConfig config;
        config.mode = PlatformConfig::Mode::Offscreen;
        config.width = 200;
        config.height = 400;
        platform_ = createPlatform(config);
        if (!platform_) GTEST_SKIP() << "no offscreen GL context";
    }
    // SDL gives finger positions as fractions of the window, so on this 200 by 400 screen 0.5,
    // 0.25 means pixel 100, 100.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. Mouse positions are already in pixels.
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }
    // Ends the previous frame first, so that pressed and released flags last for one poll while
    // held states carry over.
    bool poll() {
        input_.endFrame();
        return platform_->pollEvents(input_, screen_);
    }

    std::unique_ptr<Platform> platform_;
    Input input_;
    Screen screen_;
};

TEST_F(PlatformEvents, FirstFingerIsThePointerInScreenPixels) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is a touch only
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.pointerDown());
    ASSERT_EQ(input_.touches().size(), 2u);
    EXPECT_FLOAT_EQ(input_.touches()[1].at.x, 180);
    EXPECT_FLOAT_EQ(input_.pointerPosition().x, 100);
    EXPECT_FLOAT_EQ(input_.pointerPosition().y, 100);

    // The second finger moves and lifts, which must neither move nor release the pointer held by
    // the first.
    finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    mouse(SDL_MOUSEMOTION, 5, 5, SDL_TOUCH_MOUSEID);  // SDL's imitation of the touch as a mouse
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.pointerHeld());
    EXPECT_FLOAT_EQ(input_.pointerPosition().x, 100);
    EXPECT_EQ(input_.touches().size(), 1u);

    // Move and lift arrive in one poll: the pointer is released at the new place, 0.25 * 200 = 50
    // and 0.5 * 400 = 200.
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.pointerUp());
    EXPECT_FALSE(input_.pointerHeld());
    EXPECT_FLOAT_EQ(input_.pointerPosition().x, 50);
    EXPECT_FLOAT_EQ(input_.pointerPosition().y, 200);
}

TEST_F(PlatformEvents, LeftMouseButtonIsThePointerToo) {
    mouse(SDL_MOUSEBUTTONDOWN, 30, 60);
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.pointerDown());
    EXPECT_FLOAT_EQ(input_.pointerPosition().x, 30);
    mouse(SDL_MOUSEMOTION, 40, 70);
    mouse(SDL_MOUSEBUTTONUP, 40, 70);
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.pointerUp());
    EXPECT_FLOAT_EQ(input_.pointerPosition().y, 70);
}

TEST_F(PlatformEvents, KeysByNameBackIsEscapeF3TogglesStatsQuitCloses) {
    // The cast is not checked at run time; it relies on the offscreen mode chosen in SetUp giving
    // an SdlPlatform.
    auto& sdl = static_cast<platform::SdlPlatform&>(*platform_);
    const bool statsBefore = sdl.renderer().statsVisible();
    key(SDL_KEYDOWN, SDLK_a);
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_F3);
    ASSERT_TRUE(poll());
    EXPECT_TRUE(input_.keyDown("A"));
    EXPECT_TRUE(input_.keyDown("Escape"));
    EXPECT_TRUE(input_.keyDown("F3"));
    // Compared with the earlier state, so the test does not depend on whether statistics start out
    // visible.
    EXPECT_NE(sdl.renderer().statsVisible(), statsBefore);
    key(SDL_KEYUP, SDLK_a);
    ASSERT_TRUE(poll());
    EXPECT_FALSE(input_.keyHeld("A"));
    // Only A was released; Escape got no key up event and so stays held.
    EXPECT_TRUE(input_.keyHeld("Escape"));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(poll());
}

}  // namespace
