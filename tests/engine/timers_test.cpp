#include "engine/timers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::Clock;
using engine::Timers;

void advance(Timers& timers, double now) {
    timers.advance(now, now, [](const std::function<void()>& call) { call(); });
}

// An army's worth of repeating calls that all fall due on one frame: every one runs that frame, in
// the order they were made, and again one period later (none slips a frame behind the others).
TEST(Timers, EveryCallDueThisFrameRunsThisFrameInOrder) {
    Timers timers;
    std::vector<int> ran;
    for (int i = 0; i < 500; ++i) timers.add(1.0, 1.0f, Clock::Game, [&ran, i] { ran.push_back(i); });
    advance(timers, 0.99);
    EXPECT_TRUE(ran.empty());
    advance(timers, 1.0);
    ASSERT_EQ(ran.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(ran[size_t(i)], i);
    advance(timers, 1.5);
    EXPECT_EQ(ran.size(), 500u);
    advance(timers, 2.0);
    EXPECT_EQ(ran.size(), 1000u);
}

TEST(Timers, EarlierDueRunsFirstThenTheOrderTheyWereMade) {
    Timers timers;
    std::vector<char> ran;
    timers.add(0.3, 0, Clock::Game, [&] { ran.push_back('c'); });
    timers.add(0.1, 0, Clock::Game, [&] { ran.push_back('a'); });
    timers.add(0.3, 0, Clock::Game, [&] { ran.push_back('d'); });
    timers.add(0.2, 0, Clock::Game, [&] { ran.push_back('b'); });
    advance(timers, 1);
    EXPECT_EQ(ran, (std::vector<char>{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(timers.pending(), 0u);
}

// Within one long frame: a repeating call runs once for each period that passed, a call made by a
// call and already due runs too, and a call cancelled by an earlier one does not run.
TEST(Timers, ALongFrameCatchesUpAndCallsMadeOrCancelledMidFrameCount) {
    Timers timers;
    int repeats = 0, made = 0, cancelledRan = 0;
    timers.add(0.1, 0.1f, Clock::Game, [&] { ++repeats; });
    uint64_t victim = 0;
    timers.add(0.2, 0, Clock::Game, [&] {
        timers.cancel(victim);
        timers.add(0.25, 0, Clock::Game, [&] { ++made; });
    });
    victim = timers.add(0.3, 0, Clock::Game, [&] { ++cancelledRan; });
    advance(timers, 0.55);
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(cancelledRan, 0);
}

// A call that keeps making itself due again cannot hold the frame: it gives way after a bounded
// number of extra calls and goes on in the next frame.
TEST(Timers, ACallThatKeepsReschedulingItselfDueIsBoundedPerFrame) {
    Timers timers;
    int calls = 0;
    std::function<void()> again = [&] {
        ++calls;
        timers.add(0, 0, Clock::Game, again);
    };
    timers.add(0, 0, Clock::Game, again);
    advance(timers, 1);
    EXPECT_GT(calls, 1);
    EXPECT_LE(calls, 65);
    const int first = calls;
    advance(timers, 1);
    EXPECT_GT(calls, first);
}

}  // namespace
