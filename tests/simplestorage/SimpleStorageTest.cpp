/*
 * Checks a storage that keeps each key's value in a JSON file of its own, wrapped in an object
 * together with the time of saving. Slashes in a key become subfolders below SimpleStorage. Save
 * throws on a bad key or a file system error, while Load answers a bad key or an unreadable file
 * with the caller's default. The storage is one shared instance, so the fixture points it at a new
 * folder before each test.
 */
#include "services/SimpleStorage.h"

#include "platform/DateTime.h"
#include "tests/support/NestedJson.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace solitaire {

namespace fs = std::filesystem;

class SimpleStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("simplestorage-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        storage.SetPersistentDataPath(folder);
    }
    void TearDown() override {
        // The fixed time is global and would otherwise carry over into later tests.
        DateTime::SetNowForTesting(std::nullopt);
        fs::remove_all(folder);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder;
    SimpleStorage& storage = SimpleStorage::Instance();
};

TEST_F(SimpleStorageTest, AMapIsSavedInItsFolderAsACompactWrapper) {
    DateTime::SetNowForTesting(DateTime::FromUtc(2026, 12, 23, 2, 8, 21));
    std::map<std::string, std::string> config{{"ad_delay", "30"}, {"flush", "true"}};
    storage.Save("ORVAnalytics/remote_config", config);
    fs::path file = folder / "SimpleStorage" / "ORVAnalytics" / "remote_config.json";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(storage.FilePathForKey("ORVAnalytics/remote_config"), file);
    // Compares the whole text, so the order of the members, the lack of spaces and the seven
    // decimals of the time are all part of the format.
    EXPECT_EQ(Read(file), R"({"value":{"ad_delay":"30","flush":"true"},"savedAt":"2026-12-23T02:08:21.0000000Z"})");
    auto loaded = storage.Load("ORVAnalytics/remote_config", std::map<std::string, std::string>{});
    EXPECT_EQ(loaded, config);
    storage.Save("ORVAnalytics/remote_config", std::map<std::string, std::string>{{"a", "b"}});
    // The default passed here has two entries, so a size of 1 proves that the second save was
    // read, and that it replaced the first map instead of merging with it.
    EXPECT_EQ(storage.Load("ORVAnalytics/remote_config", config).size(), 1u);
}

TEST_F(SimpleStorageTest, EveryUnreadableFileGivesTheDefault) {
    fs::create_directories(folder / "SimpleStorage");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"broken", "{\"value\": [1, 2"}, {"notwrapper", "[1,2,3]"}, {"novalue", R"({"savedAt":"x"})"},
        {"wrongtype", R"({"value":"text","savedAt":"x"})"}, {"empty", ""}};
    for (auto& [key, text] : files) {
        std::ofstream(folder / "SimpleStorage" / (key + ".json")) << text;
        // The default's type decides what is read: 42 asks for an int, so a text under "value"
        // counts as unreadable too.
        EXPECT_EQ(storage.Load(key, 42), 42) << key;
    }
    EXPECT_EQ(storage.Load("missing/key", 7), 7);
}

TEST_F(SimpleStorageTest, AFileNestedDeeperThanTheLimitIsUnreadable) {
    fs::create_directories(folder / "SimpleStorage");
    struct Case {
        size_t depth;  // of the whole file, its wrapper object included
        bool read;
    };
    for (auto c : {Case{64, true}, Case{65, false}, Case{200000, false}}) {
        // The wrapper takes one level, so depth 64 leaves room for 63 nested arrays.
        std::ofstream(folder / "SimpleStorage" / "deep.json")
            << R"({"savedAt":"2026-12-23T02:08:21.0000000Z","value":)" + NestedArrays(c.depth - 1) + "}";
        auto value = storage.Load<std::optional<nlohmann::json>>("deep", std::nullopt);
        EXPECT_EQ(value.has_value(), c.read) << c.depth;
        EXPECT_EQ(storage.Load<nlohmann::ordered_json>("deep", nullptr).is_array(), c.read) << c.depth;
    }
}

TEST_F(SimpleStorageTest, SavingNoneStoresNullAndLoadsNone) {
    storage.Save("nothing", nullptr);
    EXPECT_NE(Read(folder / "SimpleStorage" / "nothing.json").find("\"value\":null"), std::string::npos);
    // A stored null is a value, not a missing one: the result is none and not the default 5.
    EXPECT_EQ(storage.Load<std::optional<int>>("nothing", 5), std::nullopt);
    EXPECT_TRUE(storage.Load("nothing", nlohmann::json(3)).is_null());
}

TEST_F(SimpleStorageTest, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    storage.Save("a/b", 1);
    storage.Delete("a/b");
    EXPECT_FALSE(fs::exists(storage.FilePathForKey("a/b")));
    EXPECT_NO_THROW(storage.Delete("a/b"));
    EXPECT_EQ(storage.Load("a/b", 0), 0);
}

TEST_F(SimpleStorageTest, KeysCannotLeaveTheStorageFolder) {
    // Had "../outside" been accepted, its file would be outside.json directly in the data folder,
    // which is checked after the loop.
    for (const char* key : {"", "/etc/passwd", "../outside", "a/../../b", "a//b", "a/", "a\\b"}) {
        EXPECT_THROW(storage.Save(key, 1), std::invalid_argument) << key;
        EXPECT_EQ(storage.Load(key, 9), 9) << key;
    }
    EXPECT_FALSE(fs::exists(folder / "outside.json"));
}

TEST_F(SimpleStorageTest, SaveReportsFileSystemErrors) {
    // SetUp only removes the folder, so it must exist before a plain file can take the place of
    // SimpleStorage in it.
    fs::create_directories(folder);
    std::ofstream(folder / "SimpleStorage") << "a file where the folder should be";
    EXPECT_THROW(storage.Save("x", 1), fs::filesystem_error);
}

}  // namespace solitaire
