#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/log.h"
#include "engine/preferences.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// A child process writes the store in a loop and reports each write once it returned; it is killed
// at a random moment. After every kill the live file must be there, parse, and hold every
// acknowledged write.
TEST(PreferencesDurability, KilledMidWriteTheLiveFileHoldsEveryAcknowledgedWrite) {
    engine::log::setQuiet(true);
    testing_support::TempDir dir;
    fs::path file = dir / "prefs.json";
    std::mt19937 rng(20261230);
    int acknowledged = 0;
    for (int round = 0; round < 40; ++round) {
        int pipe_[2];
        ASSERT_EQ(::pipe(pipe_), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_[0]);
            engine::Preferences p(file);
            for (int n = p.getInt("n") + 1;; ++n) {
                p.setInt("n", n);
                p.setString("note", std::string(size_t(n % 50), 'x'));
                if (::write(pipe_[1], &n, sizeof n) != sizeof n) ::_exit(1);
            }
        }
        ::close(pipe_[1]);
        // The first write of the round is through; the kill falls at a random moment after it.
        int first = 0;
        ASSERT_EQ(::read(pipe_[0], &first, sizeof first), ssize_t(sizeof first));
        acknowledged = first;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int n; ::read(pipe_[0], &n, sizeof n) == sizeof n;) acknowledged = n;
        ::close(pipe_[0]);

        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(fs::is_regular_file(file)) << "the live file is present at every instant";
        std::ifstream in(file);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "the live file parses";
        ASSERT_TRUE(j.contains("n"));
        EXPECT_GE(j["n"].get<int>(), acknowledged) << "no acknowledged write is lost";
    }
    EXPECT_GT(acknowledged, 0) << "the writer got to write";
}
