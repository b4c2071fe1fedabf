/*
 * Feeds touch and mouse calls straight into Input and checks the single pointer derived from them.
 * A finger that lands while the pointer is free takes it, and other fingers are kept as touches
 * only. The pointer stays with the finger or mouse button that took it until that one lets go.
 */
#include <gtest/gtest.h>

#include "engine/input.h"

using engine::Input;

namespace {

size_t fingers(const Input& input) {
    return input.touches().size();
}

}  // namespace

TEST(InputTouches, TheFirstFingerIsThePointerTheSecondOnlyATouch) {
    Input input;
    input.touchDown(7, {10, 20});
    input.touchDown(8, {100, 200});
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{10, 20}));
    ASSERT_EQ(fingers(input), 2u);
    EXPECT_EQ(input.touches()[1].at, (engine::Vec2{100, 200}));

    input.endFrame();
    input.touchMove(8, {150, 250});
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{10, 20}))
        << "the second finger does not move the pointer";
    EXPECT_EQ(input.touches()[1].at, (engine::Vec2{150, 250}));
    input.touchMove(7, {30, 40});
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{30, 40}));

    // The pointer's finger lifts: the pointer is released, the other finger stays a touch only.
    input.touchUp(7);
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FALSE(input.pointerHeld());
    ASSERT_EQ(fingers(input), 1u);
    EXPECT_EQ(input.touches()[0].id, 8);
    input.endFrame();
    // A finger that was already down does not inherit the freed pointer by moving; the position
    // stays where finger 7 left it.
    input.touchMove(8, {5, 5});
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{30, 40}));

    // A new finger with the pointer free takes it.
    input.touchDown(9, {60, 70});
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{60, 70}));
    input.touchUp(8);
    EXPECT_TRUE(input.pointerHeld()) << "another finger's lift leaves the pointer held";
}

TEST(InputTouches, AFingerNeverReleasesTheMouseButtonsPointer) {
    Input input;
    // The mouse button takes the pointer first, so the fingers below neither move it from (1, 2)
    // nor release it, whether they lift singly or are all dropped together.
    input.pointerPress({1, 2});
    input.touchDown(3, {50, 60});
    input.touchUp(3);
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{1, 2}));
    input.touchDown(4, {50, 60});
    input.releaseTouches();
    EXPECT_TRUE(input.pointerHeld());
    EXPECT_EQ(fingers(input), 0u);
}

TEST(InputTouches, ReleasingEveryFingerReleasesTheirPointer) {
    Input input;
    input.touchDown(1, {1, 1});
    input.touchDown(2, {2, 2});
    // Touches are matched by id, so the count stays at two; finger 1 owns the pointer, which
    // follows it to (4, 4).
    input.touchDown(1, {4, 4});  // down again: a move
    ASSERT_EQ(fingers(input), 2u);
    EXPECT_EQ(input.pointerPosition(), (engine::Vec2{4, 4}));
    input.releaseTouches();
    EXPECT_EQ(fingers(input), 0u);
    EXPECT_FALSE(input.pointerHeld());
    // The next finger is the pointer again.
    input.touchDown(5, {9, 9});
    EXPECT_TRUE(input.pointerHeld());
    input.touchUp(5);
    EXPECT_FALSE(input.pointerHeld());
}
