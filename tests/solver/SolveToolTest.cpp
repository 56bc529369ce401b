// solitaire-solve as a user runs it: one deal from the command line, a seed, a batch of deck
// texts on standard input, with and without --json.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Solitaire.h"
#include "tests/support/Paths.h"

namespace solitaire {

using nlohmann::json;

namespace {

struct ToolRun {
    // Stays -1 when the command did not exit normally, so it cannot be mistaken for an exit code,
    // which is 0 to 255.
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the tool with the arguments and the standard input given; standard error is dropped.
ToolRun Solve(const std::string& arguments, const std::vector<std::string>& input = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep tests running at the same time out of each other's files. Runs
    // within one test share the names, which works because each run ends before the next begins.
    const std::string base = ::testing::TempDir() + "/solve_" + info->name() + "_" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out";
    {
        // The inner block closes the stream, and so flushes it, before the command reads the file.
        // With no input the file is empty, and the tool meets the end of input at once instead of
        // waiting on a terminal.
        std::ofstream file(in);
        for (const std::string& line : input) file << line << '\n';
    }
    // The arguments reach the shell as they are, so a caller must quote anything the shell would
    // interpret, as the deck text test does.
    const std::string command = testsupport::Program("solitaire-solve").string() + " " + arguments + " < '" + in + "' > '" + out + "' 2>/dev/null";
    ToolRun run;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: the macros turn it into the 0, 1 or 2
    // the tests compare.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream file(out);
    for (std::string line; std::getline(file, line);) run.lines.push_back(line);
    std::remove(in.c_str());
    std::remove(out.c_str());
    return run;
}

}  // namespace

TEST(SolveTool, ADeckTextGetsItsVerdictAndAMoveListThatWins) {
    const std::string deck = Solitaire::GenerateSolvableDeck(5).SerializeToString();
    ToolRun run = Solve("'" + deck + "'");
    ASSERT_EQ(run.status, 0);
    std::string all;
    for (const std::string& line : run.lines) all += line + "\n";
    EXPECT_NE(all.find("verdict: winnable"), std::string::npos) << all;
    EXPECT_NE(all.find("replay: won"), std::string::npos) << all;
    EXPECT_NE(all.find("positions: "), std::string::npos) << all;
    EXPECT_NE(all.find("  1. "), std::string::npos) << all;
}

TEST(SolveTool, ASeedWithJsonGivesOneLine) {
    ToolRun lost = Solve("--seed 17 --winnable --draw-three --json");
    ASSERT_EQ(lost.status, 0);
    // An assertion rather than an expectation, because lines[0] below must exist.
    ASSERT_EQ(lost.lines.size(), 1u);
    json answer = json::parse(lost.lines[0]);
    EXPECT_EQ(answer["verdict"], "impossible");
    EXPECT_EQ(answer["drawThree"], true);
    EXPECT_EQ(answer["moves"].size(), 0u);
    EXPECT_EQ(answer["deck"], Solitaire::GenerateSolvableDeck(17).SerializeToString());

    // The same seed and draw rule as the lost deal above, but the certified generator must give a
    // winnable one, and --count 2 a second deal on its own line.
    ToolRun certified = Solve("--seed 17 --certified --draw-three --json --count 2");
    ASSERT_EQ(certified.lines.size(), 2u);
    for (const std::string& line : certified.lines) {
        json j = json::parse(line);
        EXPECT_EQ(j["verdict"], "winnable");
        EXPECT_EQ(j["replay"], "won");
        EXPECT_GT(j["moves"].size(), 50u);
    }
    // Here at() throws if the tool printed nothing, where an index would be undefined behaviour.
    EXPECT_EQ(json::parse(Solve("--seed 3 --random --json").lines.at(0))["deck"],
              Deck::GetRandomDeck(3).SerializeToString());
}

TEST(SolveTool, TheLongerSearchReportsAWinNoLongerThanTheGamesOwn) {
    ToolRun run = Solve("--seed 4 --certified --json --no-moves --shortest");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    json answer = json::parse(run.lines[0]);
    EXPECT_EQ(answer["shortestReplay"], "won");
    EXPECT_LE(answer["shortest"].get<int>(), answer["steps"].get<int>());
    // Each of the 52 cards needs its own step onto a foundation, and the stock must be drawn
    // besides, so a real win takes more than 52.
    EXPECT_GT(answer["shortest"].get<int>(), 52);
}

TEST(SolveTool, ABatchOnStandardInputGoesOnPastABadLine) {
    // Four lines go in and three answers come out: the empty line is skipped without one, while
    // the short deck gets an error in its place and makes the exit status 1.
    ToolRun run = Solve("--json --no-moves", {Solitaire::GenerateSolvableDeck(1).SerializeToString(), "", "14:0,13:0;random[0]",
                                          Solitaire::GenerateSolvableDeck(2).SerializeToString()});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 3u);
    EXPECT_EQ(json::parse(run.lines[0])["verdict"], "winnable");
    json error = json::parse(run.lines[1]);
    EXPECT_EQ(error["input"], "14:0,13:0;random[0]");
    EXPECT_NE(error["error"].get<std::string>().find("52 cards"), std::string::npos);
    EXPECT_EQ(json::parse(run.lines[2])["verdict"], "winnable");
}

TEST(SolveTool, ContradictoryOptionsAreRefused) {
    // A seed needs a kind of deal to generate and a kind needs a seed; either alone ends with
    // status 2.
    EXPECT_EQ(Solve("--seed 3").status, 2);
    EXPECT_EQ(Solve("--winnable").status, 2);
    // Refused by the option parser, whose exit codes are its own.
    for (const char* arguments : {"--seed 3 --winnable --random", "--budget 0 --seed 1 --winnable", "--seed x --random"}) {
        ToolRun run = Solve(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_TRUE(run.lines.empty()) << arguments;
    }
}

}  // namespace solitaire
