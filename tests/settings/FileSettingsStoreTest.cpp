#include "platform/settings/FileSettingsStore.h"

#include "platform/Log.h"
#include "tests/support/NestedJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The returned function captures this, so it sees each change of now at its next call, and the
// clock must outlive the stores that use it and must not move.
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    FileSettingsStore::Clock Function() {
        return [this] { return now; };
    }
};

class FileSettingsStoreTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart and the test name keeps tests apart; remove_all
    // clears what an earlier run with the same id may have left.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("settings-test-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = FileSettingsStore::FileIn(folder);
        Logger::SetSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink writes into this fixture's logLines, so it must be gone before the fixture is
        // destroyed.
        Logger::SetSink(nullptr);
        fs::remove_all(folder);
    }
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // += extends the file name itself, where / would name a child, so the temporary file lies
    // beside the settings file.
    fs::path Temporary() const { return fs::path(file) += ".tmp"; }
    // A folder where the temporary file should go: every write fails.
    void BlockWrites() const { fs::create_directories(Temporary() / "in the way"); }
    void UnblockWrites() const { fs::remove_all(Temporary()); }
    // Counts lines, not occurrences: a line that contains the text twice still adds one.
    size_t LinesWith(const std::string& part) const {
        size_t n = 0;
        for (const auto& line : logLines) n += line.find(part) != std::string::npos;
        return n;
    }

    fs::path folder, file;
    FakeClock clock;
    std::vector<std::string> logLines;
};
}

TEST_F(FileSettingsStoreTest, ValuesSurviveFlushAndReopen) {
    {
        FileSettingsStore store(file, clock.Function());
        store.SetInt("DealThreeCards", 1);
        store.SetInt("CumulativeScore", -52);
        store.SetString("PlayingDaily", "01/03/25");
        store.SetString("Unicode", "K\u2665 \"quoted\"");
        store.Flush();
        EXPECT_FALSE(store.HasPendingChanges());
    }
    // The first store has been destroyed by now, so these values can only come from the file.
    FileSettingsStore reopened(file, clock.Function());
    EXPECT_EQ(reopened.GetInt("DealThreeCards"), 1);
    EXPECT_EQ(reopened.GetInt("CumulativeScore"), -52);
    EXPECT_EQ(reopened.GetString("PlayingDaily"), "01/03/25");
    EXPECT_EQ(reopened.GetString("Unicode"), "K\u2665 \"quoted\"");
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
    auto json = nlohmann::json::parse(ReadAll(file));
    EXPECT_EQ(json["CumulativeScore"], -52);
}

// A key holds one value of one type: setting a number replaces the text under the same key, and a
// read as the other type gives the caller's default instead of converting.
TEST_F(FileSettingsStoreTest, ValuesAreTypedAndMissingKeysGiveTheDefault) {
    FileSettingsStore store(file, clock.Function());
    store.SetString("Key", "text");
    EXPECT_EQ(store.GetInt("Key", 7), 7);
    EXPECT_EQ(store.GetString("Missing", "fallback"), "fallback");
    store.SetInt("Key", 3);
    EXPECT_EQ(store.GetString("Key", "none"), "none");
    EXPECT_EQ(store.GetInt("Key"), 3);
    EXPECT_TRUE(store.HasKey("Key"));
    store.DeleteKey("Key");
    EXPECT_FALSE(store.HasKey("Key"));
    store.SetInt("A", 1);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("A"));
    store.Flush();
    // An emptied store still writes its file, as an object without members.
    EXPECT_EQ(nlohmann::json::parse(ReadAll(file)), nlohmann::json::object());
}

TEST_F(FileSettingsStoreTest, TickFlushesAFewSecondsAfterTheFirstChange) {
    FileSettingsStore store(file, clock.Function());
    EXPECT_TRUE(std::isinf(store.SecondsUntilDue())) << "nothing to write: a frame loop may sleep";
    store.SetInt("SoundEnabled", 0);
    EXPECT_DOUBLE_EQ(store.SecondsUntilDue(), 3.0);
    clock.now += FileSettingsStore::FlushDelay - 1s;
    store.SetInt("AllowUndo", 0);  // a later change does not push the deadline back
    EXPECT_DOUBLE_EQ(store.SecondsUntilDue(), 1.0);
    store.Tick();
    EXPECT_FALSE(fs::exists(file));
    clock.now += 1s;
    EXPECT_DOUBLE_EQ(store.SecondsUntilDue(), 0.0);
    store.Tick();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_TRUE(std::isinf(store.SecondsUntilDue()));
    EXPECT_EQ(FileSettingsStore(file, clock.Function()).GetInt("AllowUndo", 1), 0);

    // Pause writes at once, without waiting for the delay.
    store.SetInt("LeftHandMode", 1);
    store.OnPause();
    EXPECT_EQ(FileSettingsStore(file, clock.Function()).GetInt("LeftHandMode"), 1);
}

TEST_F(FileSettingsStoreTest, SettingTheSameValueSchedulesNoWrite) {
    FileSettingsStore store(file, clock.Function());
    store.SetInt("A", 1);
    store.Flush();
    store.SetInt("A", 1);
    EXPECT_FALSE(store.HasPendingChanges());
}

// A file that does not parse, or whose top level is not an object, must not stop the game from
// starting: the store opens without its values, logs one line, moves the text aside unchanged and
// can save again.
TEST_F(FileSettingsStoreTest, DamagedFilesAreReplacedAndKeptAside) {
    const char* damaged[] = {"{\"DealThreeCards\": 1,", "[1, 2]", "", "\x01\x02garbage"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Without this the copy from the previous round could satisfy the check on the copy below.
        fs::remove(fs::path(file) += ".damaged");
        WriteAll(file, text);
        logLines.clear();
        FileSettingsStore store(file, clock.Function());
        EXPECT_FALSE(store.HasKey("DealThreeCards"));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("damaged"), std::string::npos);
        EXPECT_EQ(ReadAll(fs::path(file) += ".damaged"), text);
        store.SetInt("DealThreeCards", 1);
        store.Flush();
        EXPECT_EQ(FileSettingsStore(file, clock.Function()).GetInt("DealThreeCards"), 1);
    }
}

// The outer object is one level itself, so depth - 1 arrays go inside it: 63 arrays make a file of
// depth 64, the deepest that is read, and 64 arrays make 65, which is refused. The depth of 200000
// is one at which a reader that recurses without a limit could run out of stack.
TEST_F(FileSettingsStoreTest, AFileNestedDeeperThanTheLimitIsDamaged) {
    struct Case {
        size_t depth;  // of the whole file
        bool read;
    };
    for (auto c : {Case{64, true}, Case{65, false}, Case{200000, false}}) {
        SCOPED_TRACE(c.depth);
        fs::remove(fs::path(file) += ".damaged");
        WriteAll(file, R"({"DealThreeCards": 1, "Deep": )" + NestedArrays(c.depth - 1) + "}");
        FileSettingsStore store(file, clock.Function());
        // A refused file gives up all its values, also the shallow ones, so the number falls back
        // to the default 0.
        EXPECT_EQ(store.GetInt("DealThreeCards"), c.read ? 1 : 0);
        EXPECT_EQ(fs::exists(fs::path(file) += ".damaged"), !c.read);
    }
}

// Only texts and whole numbers that fit 32 bits are taken, both ends of the range included.
// 18446744073709551615 is 2^64 - 1 and would turn into -1 if it were merely cast to int. One
// unusable entry does not cost the others their values.
TEST_F(FileSettingsStoreTest, ValuesOfOtherTypesAreSkipped) {
    WriteAll(file, R"({"Int": 4, "Text": "t", "Float": 1.5, "Huge": 99999999999, "List": [1], "Flag": true,
                       "Top": 2147483647, "Bottom": -2147483648, "Wraps": 18446744073709551615})");
    FileSettingsStore store(file, clock.Function());
    EXPECT_EQ(store.GetInt("Int"), 4);
    EXPECT_EQ(store.GetString("Text"), "t");
    EXPECT_EQ(store.GetInt("Top"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(store.GetInt("Bottom"), -2147483647 - 1);
    for (const char* key : {"Float", "Huge", "List", "Flag", "Wraps"}) EXPECT_FALSE(store.HasKey(key)) << key;
}

TEST_F(FileSettingsStoreTest, AFailedWriteIsLoggedAndRetried) {
    fs::path blocked = folder / "blocked";
    WriteAll(blocked, "a file where a folder should be");
    FileSettingsStore store(blocked / "settings.json", clock.Function());
    store.SetInt("A", 1);
    store.Flush();
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_FALSE(logLines.empty());
    EXPECT_DOUBLE_EQ(store.SecondsUntilDue(), 3.0) << "the retry is due";

    fs::remove(blocked);
    clock.now += FileSettingsStore::FlushDelay;
    store.Tick();
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(FileSettingsStore(blocked / "settings.json", clock.Function()).GetInt("A"), 1);
}

// The logger reads a setting for every line; so may anything a log line reaches. A failed write
// must therefore be logged with the store's lock released, or the writing thread waits forever.
TEST_F(FileSettingsStoreTest, AFailedWriteIsLoggedWithTheStoreUnlocked) {
    // Leaked on purpose when the flush hangs: the stuck thread still uses it.
    auto* store = new FileSettingsStore(file, clock.Function());
    std::vector<std::string> lines;
    // Takes the place of the fixture's sink. Reading the store from inside it is the point: if
    // Flush still held a lock that GetInt needs, the writer thread would block here.
    Logger::SetSink([&](LogLevel, const std::string& line) {
        lines.push_back(line + " / a setting read meanwhile: " + std::to_string(store->GetInt("A", -1)));
    });
    BlockWrites();
    store->SetInt("A", 1);

    // Waiting on a future can time out, while join() on a stuck thread would never return.
    std::promise<void> flushed;
    std::thread writer([&] {
        store->Flush();
        store->Flush();  // the same failure again: no second line
        flushed.set_value();
    });
    if (flushed.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "Flush() never returned: it logged while holding the store's lock";
        std::fflush(nullptr);
        // _Exit runs no destructors and may leave streams unflushed, hence the fflush before it.
        // Returning normally would destroy a thread that is still joinable, which calls
        // std::terminate.
        std::_Exit(1);  // the thread cannot be released; end the program rather than hang the run
    }
    writer.join();
    // The sink refers to locals of this test, so it goes before they do.
    Logger::SetSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Settings cannot be saved"), std::string::npos) << lines[0];
    // The default in the sink is -1, so the 1 shows that the read saw the new value while the
    // write was failing.
    EXPECT_NE(lines[0].find("a setting read meanwhile: 1"), std::string::npos) << lines[0];
    EXPECT_TRUE(store->SavingFails());
    EXPECT_EQ(store->GetInt("A"), 1);  // the game goes on with the value in memory
    delete store;
}

// A disk that fills up in the middle of a write: the old file stays whole, no temporary file is
// left, the new values live on in memory and are written once there is room again.
TEST_F(FileSettingsStoreTest, AWriteCutShortKeepsTheOldFileAndLeavesNoTemporaryFile) {
    FileSettingsStore store(file, clock.Function());
    store.SetString("Token", "old");
    store.Flush();
    const std::string before = ReadAll(file);

    // At 64 KB the text is far larger than the 4 KB limit set below, so the write is sure to break
    // off partway.
    store.SetString("Token", std::string(64 * 1024, 't'));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    rlimit small = saved;
    small.rlim_cur = 4096;  // the write gets 4 KB into the file, then fails as on a full disk
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead, whose text is the "File too large" expected
    // below.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    store.Flush();
    store.OnQuit();
    // The limit holds for the whole process, so it is lifted before anything else writes a file,
    // and the checks come after it.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(ReadAll(file), before);
    EXPECT_FALSE(fs::exists(Temporary()));
    EXPECT_TRUE(store.SavingFails());
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_EQ(store.GetString("Token").size(), 64u * 1024);
    EXPECT_EQ(LinesWith("Settings cannot be saved"), 1u);
    EXPECT_NE(logLines[0].find("File too large"), std::string::npos) << logLines[0];

    // The longest delay between tries, so a retry is due however many failures came before.
    clock.now += FileSettingsStore::MaxRetryDelay;
    store.Tick();
    EXPECT_FALSE(store.SavingFails());
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(FileSettingsStore(file, clock.Function()).GetString("Token").size(), 64u * 1024);
    EXPECT_EQ(LinesWith("saving works again"), 1u);
}

TEST_F(FileSettingsStoreTest, AWriteThatKeepsFailingIsTriedLessAndLessOften) {
    FileSettingsStore store(file, clock.Function());
    BlockWrites();
    store.SetInt("A", 1);
    store.Flush();  // fails: next try after FlushDelay
    clock.now += FileSettingsStore::FlushDelay;
    store.Tick();  // fails again: next try after twice that
    UnblockWrites();
    // With F for FlushDelay, the tries fall at 0, F and 3F. This stops 1 ms short of 3F. Writes
    // would succeed by now, so a missing file shows that the store is waiting, not failing.
    clock.now += 2 * FileSettingsStore::FlushDelay - std::chrono::milliseconds(1);
    store.Tick();
    EXPECT_FALSE(fs::exists(file));
    clock.now += std::chrono::milliseconds(1);
    store.Tick();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(LinesWith("Settings cannot be saved"), 1u);

    // Long failures are tried again at least every MaxRetryDelay.
    BlockWrites();
    store.SetInt("A", 2);
    store.Flush();
    // Each step is as long as the longest delay, so the number of failures grows while the wait
    // for the next try must stay within one step.
    for (int i = 0; i < 10; ++i) {
        clock.now += FileSettingsStore::MaxRetryDelay;
        store.Tick();
    }
    UnblockWrites();
    clock.now += FileSettingsStore::MaxRetryDelay;
    store.Tick();
    EXPECT_FALSE(store.HasPendingChanges());
    // The successful write in between ended the first spell, so the second spell logs a line of
    // its own.
    EXPECT_EQ(LinesWith("Settings cannot be saved"), 2u);  // once per spell of failures
}

// The temporary file holds a newer value but is cut off. The settings file is the last complete
// state, so it wins and the remnant is deleted.
TEST_F(FileSettingsStoreTest, ATemporaryFileLeftByAKillIsRemovedAtStart) {
    WriteAll(file, R"({"A": 1})");
    WriteAll(Temporary(), R"({"A": 2, "B")");
    FileSettingsStore store(file, clock.Function());
    EXPECT_EQ(store.GetInt("A"), 1);
    EXPECT_FALSE(fs::exists(Temporary()));
}

TEST_F(FileSettingsStoreTest, TextsThatAreNotUtf8AreSavedWithReplacementCharacters) {
    FileSettingsStore store(file, clock.Function());
    // The bytes ff and fe never occur in UTF-8, and the JSON library's dump() throws on such text
    // unless told to replace it. One bad name must not keep the other settings from being saved.
    store.SetString("Name", "ab\xff\xfe");
    store.SetInt("A", 1);
    EXPECT_NO_THROW(store.Flush());
    EXPECT_FALSE(store.HasPendingChanges());
    FileSettingsStore reopened(file, clock.Function());
    EXPECT_EQ(reopened.GetInt("A"), 1);
    // Only the intact start is compared, which leaves open what exactly stands in for the bad
    // bytes.
    EXPECT_EQ(reopened.GetString("Name").substr(0, 2), "ab");
}

}  // namespace solitaire
