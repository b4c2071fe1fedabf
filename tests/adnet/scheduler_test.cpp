/*
 * Checks when and where the SDK's schedulers run posted tasks. The stepped tests run once for each
 * of the two schedulers and move the clock by hand, so they need no waiting. The last two tests
 * concern the threaded scheduler alone: its own thread, and a wall clock that runs tasks unaided.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adnet/inline_scheduler.h"
#include "adnet/thread_scheduler.h"

namespace {

// The name ends up in the test's name, and make builds a fresh scheduler for each test.
struct Made {
    const char* name;
    std::function<std::unique_ptr<adnet::Scheduler>()> make;
};

// Both ways the SDK can run on a stepped clock behave alike.
class SteppedScheduler : public ::testing::TestWithParam<Made> {};

// Locked because the threaded scheduler adds from its own thread while the test reads.
struct Order {
    std::mutex mutex;
    std::vector<std::string> seen;
    void add(std::string s) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(s));
    }
    std::vector<std::string> get() {
        std::lock_guard lock(mutex);
        return seen;
    }
};

}  // namespace

TEST_P(SteppedScheduler, RunsTasksByNetworkTimeOnlyAsTheClockSteps) {
    auto s = GetParam().make();
    Order order;
    // Posted first but due last, so post order alone would fail the test. The two tasks due at 1
    // are expected in the order they were posted.
    s->post(2, [&] { order.add("b@2"); });
    s->post(1, [&] { order.add("a@1"); });
    s->post(1, [&] {
        order.add("c@1");
        // Work a task posts for now runs within the same step.
        s->post(0, [&] { order.add("d@1"); });
    });
    s->advanceTo(0.99);
    EXPECT_TRUE(order.get().empty());
    s->advanceTo(1);
    EXPECT_EQ(order.get(), (std::vector<std::string>{"a@1", "c@1", "d@1"}));
    // The clock never runs back.
    s->advanceTo(0.5);
    // The delay counts from the clock's present time, which is still 1 after the step to 0.5: 1 +
    // 1.5 = 2.5.
    s->post(1.5, [&] { order.add("e@2.5"); });
    // A single step covers both remaining tasks, and they have to run by due time, 2 before 2.5.
    s->advanceTo(2.5);
    EXPECT_EQ(order.get(), (std::vector<std::string>{"a@1", "c@1", "d@1", "b@2", "e@2.5"}));
}

TEST_P(SteppedScheduler, StopDropsWhatHasNotRunAndIgnoresLaterPosts) {
    auto s = GetParam().make();
    auto counted = std::make_shared<int>(0);
    std::weak_ptr<int> watch = counted;
    // The pointer is moved into the task, which makes the task its only owner. The weak pointer
    // can then expire only when the task itself is destroyed.
    s->post(1, [c = std::move(counted)] { ++*c; });
    s->stop();
    EXPECT_TRUE(watch.expired()) << "a dropped task's captures go with it";
    bool ran = false;
    // A delay of 0 would be due at the very next step, so only the earlier stop can keep it from
    // running.
    s->post(0, [&] { ran = true; });
    s->advanceTo(5);
    EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(
    Both, SteppedScheduler,
    ::testing::Values(
        Made{"thread", [] { return std::make_unique<adnet::ThreadScheduler>(adnet::ClockMode::Stepped); }},
        Made{"inline", [] { return std::make_unique<adnet::InlineScheduler>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreadScheduler, RunsOnItsOwnThread) {
    adnet::ThreadScheduler s(adnet::ClockMode::Stepped);
    std::thread::id where;
    // A plain variable is enough here, as the test relies on advanceTo returning only after the
    // due task has finished.
    s.post(0, [&] { where = std::this_thread::get_id(); });
    s.advanceTo(0);
    // A default id belongs to no thread, so this shows that the task ran at all; the next check
    // shows that it ran elsewhere.
    EXPECT_NE(where, std::thread::id());
    EXPECT_NE(where, std::this_thread::get_id());
}

TEST(ThreadScheduler, OnAWallClockTasksRunWithoutTheHost) {
    adnet::ThreadScheduler s(adnet::ClockMode::Wall);
    std::atomic<bool> ran{false};
    // The loop below gives the task up to 500 * 10 ms = 5 s and ends as soon as it has run, so a
    // slow machine does not fail the test. The flag is atomic because two threads use it at once.
    s.post(0.01, [&] { ran = true; });
    // Eventually, with no help: nothing here steps the clock.
    for (int i = 0; i < 500 && !ran; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ran);
}
