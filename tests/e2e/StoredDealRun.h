#pragma once
// Runs of the program that start from a stored winnable deal, in a work folder of the test's own
// (kept when the test fails: its output tells what went wrong), with the random seed fixed.
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace solitaire::e2e {

class StoredDealRun : public ::testing::Test {
protected:
    static constexpr int kDeal = 4242;
    static constexpr const char* kSeed = "4242";

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(Program())) << Program() << " is not built";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        work = std::filesystem::temp_directory_path() /
               ("solitaire-e2e-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work / "data");
        StoreWinnableDeal(work / "data", kDeal);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(work);
    }

    // The dumps of every `dump` of the script, played on the stored game.
    std::vector<std::vector<nlohmann::json>> PlayAll(const std::string& script) {
        auto run = RunProgram(work, work / "data", script + "quit\n", {"--seed", kSeed});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Dumps(run.out);
    }
    // What the screen holds at the end of the script.
    std::vector<nlohmann::json> Play(const std::string& script) {
        auto dumps = PlayAll(script + "dump\n");
        return dumps.empty() ? std::vector<nlohmann::json>{} : dumps.back();
    }
    // The script that opens the settings after `start`, by a tap on the button where `table` (the
    // screen after `start`) shows it on its "portrait" or "landscape" bar; empty, and the test
    // failed, when there is none.
    static std::string OpenSettings(const std::vector<nlohmann::json>& table, const std::string& start,
                                    const std::string& bar = "portrait") {
        const auto* button = FindByPathEnd(table, "Bottom panel " + bar + "/Bottom bar/Settings");
        if (!button) {
            ADD_FAILURE() << "no settings button on the " << bar << " bar";
            return {};
        }
        return start + TapAt(*button) + "wait 1\n";
    }

    std::filesystem::path work;
};

}  // namespace solitaire::e2e
