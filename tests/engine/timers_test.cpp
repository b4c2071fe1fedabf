#include "engine/timers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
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

// Calls made, cancelled and run over many frames on both clocks, some bound to owners that go:
// each frame runs exactly what a plain list of every call would, in the same order (earliest
// first, ties by the order they were made), however often the places of finished calls are reused.
TEST(Timers, ManyFramesOfMakingAndCancellingRunWhatAPlainListWould) {
    struct Made {
        uint64_t id;
        double due;
        float period;
        Clock clock;
        std::weak_ptr<int> owner;
        bool owned;
        bool cancelled = false;
    };
    Timers timers;
    std::vector<Made> made;
    std::vector<std::shared_ptr<int>> owners;
    for (int i = 0; i < 8; ++i) owners.push_back(std::make_shared<int>(i));
    std::vector<uint64_t> ran;
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    double game = 0, real = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (uint32_t k = next(12); k-- > 0;) {
            const Clock clock = next(3) == 0 ? Clock::Real : Clock::Game;
            const double now = clock == Clock::Game ? game : real;
            // Coarse dues, so that many fall on the same instant and ties are decided by order.
            const double due = now + 0.25 * next(8);
            const float period = next(4) == 0 ? 0.5f * float(1 + next(3)) : 0;
            const int owner = next(3) == 0 ? int(next(8)) : -1;
            const uint64_t id = made.size() + 1;
            const uint64_t got = owner < 0 ? timers.add(due, period, clock, [&ran, id] { ran.push_back(id); })
                                           : timers.add(
                                                 due, period, clock, [&ran, id] { ran.push_back(id); },
                                                 owners[size_t(owner)], true);
            ASSERT_EQ(got, id);
            made.push_back({id, due, period, clock,
                            owner < 0 ? std::weak_ptr<int>{} : std::weak_ptr<int>(owners[size_t(owner)]),
                            owner >= 0});
        }
        for (uint32_t k = next(10); k-- > 0 && !made.empty();) {
            Made& m = made[next(uint32_t(made.size()))];
            timers.cancel(m.id);
            m.cancelled = true;
        }
        if (next(40) == 0) {
            const int* gone = owners[next(8)].get();
            timers.cancelOwnedBy(gone);
            for (Made& m : made)
                if (m.owned && (m.owner.expired() || m.owner.lock().get() == gone)) m.cancelled = true;
        }
        if (next(60) == 0) owners[next(8)] = std::make_shared<int>(0);  // the old owner is gone
        game += 0.25 * next(3);
        real += 0.25;
        // What a plain list gives: the earliest due call, again and again, until none is due.
        std::vector<uint64_t> expected;
        for (;;) {
            Made* first = nullptr;
            for (Made& m : made) {
                if (m.cancelled || m.due > (m.clock == Clock::Game ? game : real) + 1e-9) continue;
                if (m.owned && m.owner.expired()) continue;
                if (!first || m.due < first->due) first = &m;
            }
            if (!first) break;
            expected.push_back(first->id);
            if (first->period > 0)
                first->due += first->period;
            else
                first->cancelled = true;
        }
        ran.clear();
        timers.advance(game, real, [](const std::function<void()>& call) { call(); });
        ASSERT_EQ(ran, expected) << "frame " << frame;
    }
}

}  // namespace
