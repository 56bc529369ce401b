// The persistence commands of solitaire-driver, run as separate processes on one data folder.
#include "TestSupport.h"

#include "platform/DataFolderLock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Paths.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace solitaire {

using nlohmann::json;

namespace {
// Run starts a new driver process on the same folder, so whatever a later Run reports about an
// earlier one has come from disk and not from memory. The last answer to "open" is kept in
// openAnswer, apart from the answers to the commands.
class DriverPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver = testsupport::Program("solitaire-driver");
        if (!std::filesystem::exists(driver)) GTEST_SKIP() << "solitaire-driver is not built";
        folder = testsupport::FreshFolder(std::string("driver-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        // The folder is still empty when SetUp skipped, because GTEST_SKIP returns before it is
        // assigned and TearDown runs all the same.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // One driver process: "open" on the folder, then the commands; the answers after open.
    std::vector<json> Run(const std::vector<json>& commands) {
        auto script = folder / "script.jsonl";
        auto output = folder / "answers.jsonl";
        {
            // The stream lives in its own block so that the script is flushed and closed before
            // the driver reads it.
            std::ofstream out(script);
            out << json{{"cmd", "open"}, {"data", folder.string()}}.dump() << "\n";
            for (auto& c : commands) out << c.dump() << "\n";
        }
        testsupport::ChildOptions options;
        options.input = script;
        // EXPECT and not ASSERT, as the fatal form works only in a function returning void. A
        // failed run therefore comes back to the test, which should check the number of answers
        // before it indexes them.
        EXPECT_EQ(testsupport::RunToEnd({driver.string()}, output, "/dev/null", 60, {}, options).exitCode, 0);
        std::vector<json> answers;
        std::ifstream in(output);
        std::string line;
        while (std::getline(in, line)) answers.push_back(json::parse(line));
        // The driver answers one line per command, a refused command included, and one more for
        // "open".
        EXPECT_EQ(answers.size(), commands.size() + 1);
        // Taking the answer to "open" off the front makes answers[i] belong to commands[i].
        if (!answers.empty()) {
            openAnswer = answers.front();
            answers.erase(answers.begin());
        }
        return answers;
    }
    std::filesystem::path driver, folder;
    json openAnswer;
};
}  // namespace

// Three processes follow one game: the first plays it, the second resumes and loses it, the third
// finds it gone.
TEST_F(DriverPersistenceTest, AGameResumesInTheNextProcessAndItsLossIsCounted) {
    auto deck = Deck::GetRandomDeck(31).SerializeToString();
    auto first = Run({{{"cmd", "resume"}},
                      {{"cmd", "new"}, {"deck", deck}},
                      {{"cmd", "draw"}},
                      {{"cmd", "draw"}},
                      {{"cmd", "undo"}},
                      {{"cmd", "draw"}},
                      {{"cmd", "sync"}}});
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first[0]["result"], "none");
    // The answer to "sync" carries the state after the last draw, which is what the next process
    // has to restore.
    json played = first.back()["state"];

    // "sync" stands before "stats" so that the queued record of the loss is written by the time it
    // is counted.
    auto second = Run({{{"cmd", "resume"}}, {{"cmd", "lost"}}, {{"cmd", "sync"}}, {{"cmd", "stats"}, {"kind", "Solitaire"}}});
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0]["result"], "resumed");
    json resumed = second[0]["state"];
    // "autocomplete" is left out on both sides; the rest of the state must match exactly.
    resumed.erase("autocomplete");
    played.erase("autocomplete");
    EXPECT_EQ(resumed, played);
    // Three draws and one undo give 4: an undo adds a move and does not take one back.
    EXPECT_EQ(second[1]["record"]["Moves"], 4);
    EXPECT_EQ(second[3]["stats"]["GamesLost"], 1);
    EXPECT_EQ(second[3]["last"]["LoseStreak"], 1);

    // The lost game cannot come back; a new deal starts from a clean table.
    auto third = Run({{{"cmd", "resume"}}, {{"cmd", "resetStats"}}, {{"cmd", "stats"}}});
    EXPECT_EQ(third[0]["result"], "none");
    EXPECT_TRUE(third[2]["stats"].is_null());
}

TEST_F(DriverPersistenceTest, TheLastCommandsWritesAreKeptAtTheEndOfInput) {
    // No "sync": the input ends right after the moves, and the driver exits cleanly with them stored.
    auto deck = Deck::GetRandomDeck(12).SerializeToString();
    // The draw is the last line of the script, so its write is the one most easily lost if the
    // driver exited before its queue was empty.
    auto first = Run({{{"cmd", "new"}, {"deck", deck}}, {{"cmd", "draw"}}});
    ASSERT_EQ(first.size(), 2u);
    auto second = Run({{{"cmd", "resume"}}});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["result"], "resumed");
    // first.back() is the answer to the draw itself, so a resumed game that lacks only that draw
    // fails the comparison.
    json played = first.back()["state"], resumed = second[0]["state"];
    played.erase("autocomplete");
    resumed.erase("autocomplete");
    EXPECT_EQ(resumed, played);
}

// The lock is held by this process and tried by the driver, so the refusal is seen between two
// processes, as with a running game.
TEST_F(DriverPersistenceTest, AFolderAGameIsRunningOnIsNotOpened) {
    DataFolderLock::Result result;
    std::string detail;
    auto held = DataFolderLock::TryAcquire(folder, result, detail);  // as the running game holds it
    ASSERT_EQ(result, DataFolderLock::Result::Acquired) << detail;
    // A refused "open" does not stop the driver: Run still expects exit code 0 and an answer to
    // "stats", which is an error because no folder is open.
    auto answers = Run({{{"cmd", "stats"}}});
    EXPECT_NE(openAnswer.value("error", "").find("the game is already running with this data folder"), std::string::npos)
        << openAnswer.dump();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].contains("error"));
    // The refusal has to come before the database is touched, so not even an empty file may
    // appear.
    EXPECT_FALSE(std::filesystem::exists(folder / Connection::DatabaseFileName));
    // Releasing the lock is the only change before the second Run, which shows that the lock alone
    // caused the refusal.
    held.reset();
    Run({{{"cmd", "stats"}}});
    EXPECT_FALSE(openAnswer.contains("error")) << openAnswer.dump();
}

TEST_F(DriverPersistenceTest, DailyChallengesAndPreferencesPersist) {
    // The preference is set before the challenge starts. The unknown key comes last and must give
    // an error answer without ending the run.
    auto first = Run({{{"cmd", "setPref"}, {"key", "DealThreeCards"}, {"value", true}},
                      {{"cmd", "startDaily"}, {"date", "2025-01-03"}},
                      {{"cmd", "draw"}},
                      {{"cmd", "sync"}},
                      {{"cmd", "setPref"}, {"key", "Unknown"}, {"value", 1}}});
    ASSERT_EQ(first.size(), 5u);
    EXPECT_TRUE(first[4].contains("error"));
    auto challenge = first[1]["challenge"];
    EXPECT_EQ(challenge["date"], "2025-01-03");
    EXPECT_EQ(challenge["Deck3"], challenge["Deck"]);

    auto second = Run({{{"cmd", "prefs"}}, {{"cmd", "daily"}, {"date", "2025-01-03"}}, {{"cmd", "monthSolved"}, {"date", "2025-01-20"}},
                       {{"cmd", "daily"}, {"date", "January"}}});
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0]["prefs"]["DealThreeCards"], true);
    // The preference holds the date as month/day/year with two digits each, unlike the ISO form
    // the commands take: 2025-01-03 becomes 01/03/25.
    EXPECT_EQ(second[0]["prefs"]["PlayingDaily"], "01/03/25");
    EXPECT_EQ(second[0]["prefs"]["GameInfo"], 3);
    EXPECT_EQ(second[1]["challenge"]["Id"], challenge["Id"]);
    // The stored challenge keeps the id of the game that "startDaily" began, and that link
    // survives the process.
    EXPECT_EQ(second[1]["challenge"]["GameId"], first[1]["gameId"]);
    // Any day can name the month, here the 20th for a challenge of the 3rd. That challenge was
    // started but not won, so no day is listed.
    EXPECT_EQ(second[2]["days"], json::array());
    EXPECT_TRUE(second[3].contains("error"));
}

}  // namespace solitaire
