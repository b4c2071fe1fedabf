/*
 * Stands in for the app around the SDK, so that a test decides when UI work runs and can read what
 * was reported. Work the SDK sends to the UI thread waits in FakeHost until runUi is called. The
 * presenter keeps each accepted presentation and its events object, through which a test can play
 * the viewer's part. The listeners turn each callback into one line of a Journal, which the test
 * takes and compares.
 */
#pragma once
// A host for the SDK in tests: a UI thread that runs when the test says so, a presenter that keeps
// what it was asked to show, and listeners that write every report to one shared journal.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adnet/context.h"
#include "adnet/listeners.h"
#include "adnet/presenter.h"

namespace adnet_test {

// Reports arrive on the SDK's thread, the test reads them on its own.
class Journal {
public:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Hands over the lines and leaves the journal empty, so each call gives just what was reported
    // since the one before.
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FakePresenter : public adnet::Presenter {
public:
    // Set by a test to have the next presentations refused.
    bool busy = false;
    std::vector<adnet::Presentation> shown;
    // Belongs to the latest accepted presentation, and null before the first.
    std::shared_ptr<adnet::PresentationEvents> events;
    bool present(const adnet::Presentation& what, std::shared_ptr<adnet::PresentationEvents> e) override {
        // A refusal leaves both shown and events as they were and reports nothing through the
        // events object.
        if (busy) return false;
        shown.push_back(what);
        events = std::move(e);
        // Reported from inside present, before it returns, so the caller hears of the showing
        // while its own call is still running.
        events->shown();
        return true;
    }
};

struct FakeHost {
    std::mutex mutex;
    std::vector<std::function<void()>> ui;
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();

    adnet::AdContext context() {
        adnet::AdContext c;
        // The context points back to this host, so the host must outlive whatever may still call
        // runOnUiThread. The lock lets that call come from the SDK's thread.
        c.runOnUiThread = [this](std::function<void()> f) {
            std::lock_guard lock(mutex);
            ui.push_back(std::move(f));
        };
        c.presenter = presenter;
        return c;
    }
    // The batch is taken under the lock and run without it: a task that posts more work would
    // otherwise lock the same mutex twice and hang. Work posted during the run waits for the next
    // runUi.
    void runUi() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(ui);
        }
        for (auto& f : batch) f();
    }
};

class InitJournal : public adnet::InitListener {
public:
    // The journal is held by reference here and in the listeners below, so it has to outlive them.
    explicit InitJournal(Journal& j) : j_(j) {}
    void onSuccess() override { j_.add("init ok"); }
    void onFailure(const std::string& m) override { j_.add("init failed: " + m); }

private:
    Journal& j_;
};

class RewardedJournal : public adnet::RewardedVideoListener {
public:
    explicit RewardedJournal(Journal& j) : j_(j) {}
    void onLoaded() override { j_.add("loaded"); }
    void onShown() override { j_.add("shown"); }
    void onFailed(const std::string& m) override { j_.add("failed: " + m); }
    void onClicked() override { j_.add("clicked"); }
    void onClosed() override { j_.add("closed"); }
    void onCompleted() override { j_.add("completed"); }

private:
    Journal& j_;
};

// Uses the same words as the rewarded listener for the events they share, and adds whether the
// video was skipped: "completed skipped" or "completed".
class FullScreenJournal : public adnet::FullScreenVideoListener {
public:
    explicit FullScreenJournal(Journal& j) : j_(j) {}
    void onLoaded() override { j_.add("loaded"); }
    void onShown() override { j_.add("shown"); }
    void onFailed(const std::string& m) override { j_.add("failed: " + m); }
    void onBarClicked() override { j_.add("bar clicked"); }
    void onClosed() override { j_.add("closed"); }
    void onCompleted(bool skipped) override { j_.add(skipped ? "completed skipped" : "completed"); }

private:
    Journal& j_;
};

}  // namespace adnet_test
