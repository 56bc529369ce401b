#include "platform/settings/FileSettingsStore.h"

#include "platform/Log.h"
#include "tests/platform/NestedJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
struct FakeClock {
    std::chrono::steady_clock::time_point now{};
    FileSettingsStore::Clock Function() {
        return [this] { return now; };
    }
};

class FileSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("settings-test-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = FileSettingsStore::FileIn(folder);
        Logger::SetSink([this](LogLevel, const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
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
    FileSettingsStore reopened(file, clock.Function());
    EXPECT_EQ(reopened.GetInt("DealThreeCards"), 1);
    EXPECT_EQ(reopened.GetInt("CumulativeScore"), -52);
    EXPECT_EQ(reopened.GetString("PlayingDaily"), "01/03/25");
    EXPECT_EQ(reopened.GetString("Unicode"), "K\u2665 \"quoted\"");
    EXPECT_FALSE(fs::exists(fs::path(file) += ".tmp"));
    auto json = nlohmann::json::parse(ReadAll(file));
    EXPECT_EQ(json["CumulativeScore"], -52);
}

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
    EXPECT_EQ(nlohmann::json::parse(ReadAll(file)), nlohmann::json::object());
}

TEST_F(FileSettingsStoreTest, TickFlushesAFewSecondsAfterTheFirstChange) {
    FileSettingsStore store(file, clock.Function());
    store.SetInt("SoundEnabled", 0);
    clock.now += FileSettingsStore::FlushDelay - 1s;
    store.SetInt("AllowUndo", 0);  // a later change does not push the deadline back
    store.Tick();
    EXPECT_FALSE(fs::exists(file));
    clock.now += 1s;
    store.Tick();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(store.HasPendingChanges());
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

TEST_F(FileSettingsStoreTest, DamagedFilesAreReplacedAndKeptAside) {
    const char* damaged[] = {"{\"DealThreeCards\": 1,", "[1, 2]", "", "\x01\x02garbage"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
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
        EXPECT_EQ(store.GetInt("DealThreeCards"), c.read ? 1 : 0);
        EXPECT_EQ(fs::exists(fs::path(file) += ".damaged"), !c.read);
    }
}

TEST_F(FileSettingsStoreTest, ValuesOfOtherTypesAreSkipped) {
    WriteAll(file, R"({"Int": 4, "Text": "t", "Float": 1.5, "Huge": 99999999999, "List": [1], "Flag": true})");
    FileSettingsStore store(file, clock.Function());
    EXPECT_EQ(store.GetInt("Int"), 4);
    EXPECT_EQ(store.GetString("Text"), "t");
    for (const char* key : {"Float", "Huge", "List", "Flag"}) EXPECT_FALSE(store.HasKey(key)) << key;
}

TEST_F(FileSettingsStoreTest, AFailedWriteIsLoggedAndRetried) {
    fs::path blocked = folder / "blocked";
    WriteAll(blocked, "a file where a folder should be");
    FileSettingsStore store(blocked / "settings.json", clock.Function());
    store.SetInt("A", 1);
    store.Flush();
    EXPECT_TRUE(store.HasPendingChanges());
    EXPECT_FALSE(logLines.empty());

    fs::remove(blocked);
    clock.now += FileSettingsStore::FlushDelay;
    store.Tick();
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(FileSettingsStore(blocked / "settings.json", clock.Function()).GetInt("A"), 1);
}
