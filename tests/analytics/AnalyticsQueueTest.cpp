/*
 * Exercises the analytics queue, which keeps records in a memory list and mirrors them to a ring
 * file in the data folder. The fixture supplies the folder, the settings, an older JSON queue and
 * a clock; a restart is played by destroying one queue and loading another over the same folder
 * and settings. The tests follow records through loading, migration from the JSON queue, damage,
 * failing or slow file steps, and removal after delivery. The queue reports trouble by adding
 * warning records to the memory list but not to the file, which is why the expected counts of the
 * two often differ.
 */
#include "analytics/AnalyticsQueue.h"

#include "platform/DateTime.h"
#include "platform/SettingsStore.h"
#include "services/SimpleStorage.h"

#include "TempFolder.h"
#include "tests/support/NestedJson.h"

#include <gtest/gtest.h>

#include <fstream>

namespace solitaire {

using namespace analytics;

namespace {
// The fields are fixed so that two records of the same name compare equal. The last test also
// relies on one-letter names serializing to the same size when it computes a file offset.
Stat Named(const std::string& name) {
    Stat s;
    s.Message = name;
    s.CreatedAt = "2026-01-01T00:00:00.0000000Z";
    s.AppVersion = "1.0";
    s.Payload = Payload{{"n", name}};
    return s;
}

std::vector<std::string> Names(const std::deque<Stat>& events) {
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.Message);
    return names;
}

// The queue's callbacks capture this fixture, so a queue must not outlive it. The settings and
// jsonQueue persist from one queue to the next within a test, as they would between runs of the
// program.
class AnalyticsQueueTest : public ::testing::Test {
protected:
    TempFolder folder;
    MemorySettingsStore settings;
    // Empty means that there is no older queue. A completed migration clears it through
    // deleteJsonQueue, which also counts the calls.
    std::optional<nlohmann::json> jsonQueue;
    int jsonDeletes = 0;
    double clockMs = 0;
    double stepCostMs = 0;

    void SetUp() override { DateTime::SetNowForTesting(DateTime::FromUtc(2026, 12, 23, 2, 0, 0)); }
    void TearDown() override { DateTime::SetNowForTesting(std::nullopt); }

    std::filesystem::path File() const { return folder.Path() / BinaryQueue::FileNameText; }

    std::unique_ptr<AnalyticsQueue> Make() {
        AnalyticsQueue::Environment env;
        env.dataFolder = folder.Path();
        env.settings = &settings;
        env.loadJsonQueue = [this] { return jsonQueue; };
        env.deleteJsonQueue = [this] { jsonQueue.reset(); ++jsonDeletes; };
        env.appVersion = [] { return std::string("2.0"); };
        // Each reading of the clock moves it on by the configured cost of a step.
        env.monotonicMs = [this] { return clockMs += stepCostMs; };
        return std::make_unique<AnalyticsQueue>(env);
    }

    // Stands for a start of the program. Tests that reopen the file first reset the earlier queue
    // or let it go out of scope when they want a clean handover.
    std::unique_ptr<AnalyticsQueue> Loaded() {
        auto q = Make();
        q->LoadQueue(true);
        return q;
    }
};
}

TEST_F(AnalyticsQueueTest, RecordsSurviveARestart) {
    auto q = Loaded();
    EXPECT_TRUE(q->Events().empty());
    EXPECT_EQ(settings.GetInt("ORVAnalytics_BinaryQueueVersion"), 8);
    for (auto name : {"a", "b", "c"}) q->Enqueue(Named(name));
    q.reset();

    auto again = Loaded();
    EXPECT_EQ(Names(again->Events()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(again->Events()[1], Named("b"));
    EXPECT_EQ(again->RemoveDelivered(2), 2);
    again.reset();
    EXPECT_EQ(Names(Loaded()->Events()), (std::vector<std::string>{"c"}));
}

TEST_F(AnalyticsQueueTest, AnOlderFormatVersionDiscardsTheFileAndMigratesTheJsonQueue) {
    // The version is set explicitly here, even to 0, which differs from having no version at all:
    // the next test shows that a missing one keeps the file.
    for (int oldVersion : {0, 7}) {
        SCOPED_TRACE(oldVersion);
        {
            auto q = Loaded();
            q->Enqueue(Named("stale"));
        }
        settings.SetInt("ORVAnalytics_BinaryQueueVersion", oldVersion);
        nlohmann::json older = nlohmann::json::array({Named("old1"), Named("old2")});
        older[1]["type"] = 1;  // the older queue wrote the type as a number too
        jsonQueue = older;
        auto q = Loaded();
        EXPECT_EQ(Names(q->Events()), (std::vector<std::string>{"old1", "old2"}));
        EXPECT_EQ(q->Events()[1].Type, StatType::UserProperty);
        EXPECT_FALSE(jsonQueue);
        EXPECT_EQ(settings.GetInt("ORVAnalytics_BinaryQueueVersion"), 8);
        // The migrated records are already in the new file, so the next start finds them there
        // although the JSON queue is gone.
        EXPECT_EQ(q->binaryQueue->ElementCount(), 2);
        q.reset();
        EXPECT_EQ(Names(Loaded()->Events()), (std::vector<std::string>{"old1", "old2"}));
        // Without this the second round would begin with old1 and old2 in the file, since the
        // version setting is 8 again by now.
        std::filesystem::remove(File());
    }
}

// A settings file lost or replaced after damage takes the format version with it; the queue
// file then stands or falls by its own header and records.
TEST_F(AnalyticsQueueTest, AMissingFormatVersionKeepsASoundQueueFile) {
    {
        auto q = Loaded();
        for (auto name : {"a", "b"}) q->Enqueue(Named(name));
    }
    // This removes the version but leaves the file. The single JSON deletion expected below comes
    // from the very first load, which found neither.
    settings.DeleteAll();
    auto q = Loaded();
    EXPECT_EQ(Names(q->Events()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(settings.GetInt("ORVAnalytics_BinaryQueueVersion"), 8);
    EXPECT_EQ(jsonDeletes, 1);  // no second migration

    // A damaged file is replaced as at any start, with its warning.
    q.reset();
    auto bytes = ReadBytes(File());
    bytes[0] = 0xff;  // a ring size larger than the file
    WriteBytes(File(), bytes);
    settings.DeleteAll();
    auto damaged = Loaded();
    EXPECT_EQ(Names(damaged->Events()), (std::vector<std::string>{"Analytics_LoadQueue_Exception"}));
    EXPECT_EQ(damaged->binaryQueue->ElementCount(), 0);
}

TEST_F(AnalyticsQueueTest, MigrationWithoutAnOlderQueueStartsEmpty) {
    auto q = Loaded();
    EXPECT_TRUE(q->Events().empty());
    EXPECT_TRUE(std::filesystem::exists(File()));
    // The deletion is requested even when there was nothing to migrate.
    EXPECT_EQ(jsonDeletes, 1);
}

TEST_F(AnalyticsQueueTest, ADamagedFileIsReplacedWithOneWarning) {
    {
        auto q = Loaded();
        q->Enqueue(Named("a"));
        q->Enqueue(Named("b"));
    }
    auto bytes = ReadBytes(File());
    // The header takes 40 bytes and each record starts with a 4-byte length, so offset 45 is the
    // second byte of the first record, which holds its type.
    bytes[40 + 4 + 1] = 9;  // record type 9 does not exist
    WriteBytes(File(), bytes);

    auto q = Loaded();
    ASSERT_EQ(q->Events().size(), 1u);
    const Stat& w = q->Events().front();
    EXPECT_EQ(w.Message, "Analytics_LoadQueue_Exception");
    EXPECT_TRUE(w.WarningEvent);
    EXPECT_EQ(w.Type, StatType::Event);
    EXPECT_EQ(w.SessionNumber, 0);
    EXPECT_FALSE(w.Offline);
    EXPECT_EQ(w.AppVersion, "2.0");
    EXPECT_EQ(w.CreatedAt, "2026-12-23T02:00:00.0000000Z");
    const auto& p = *w.Payload;
    EXPECT_EQ(p.at("exception"), "solitaire::analytics::CorruptDataError");
    // The damage is in the first record, so none had been read when the warning was made, while
    // the debug data still reports the two elements of the damaged file.
    EXPECT_EQ(p.at("event_count"), "0");
    EXPECT_EQ(p.at("bq_version"), "8");
    EXPECT_NE(p.at("debug_data").find("elementCount: 2"), std::string::npos);
    EXPECT_NE(p.at("debug_data_init").find("bufferSize: 102400"), std::string::npos);
    for (auto key : {"exception_message", "stack_trace", "debug_data_dequeue"}) EXPECT_TRUE(p.count(key)) << key;

    // The new file is empty and sound; the warning is not in it.
    EXPECT_EQ(q->binaryQueue->ElementCount(), 0);
    // 40 bytes of header plus the ring of 102400 bytes.
    EXPECT_EQ(std::filesystem::file_size(File()), 102440u);
    q->Enqueue(Named("c"));
    EXPECT_EQ(q->RemoveDelivered(2), 1);  // the warning and "c": one element in the file
    EXPECT_EQ(q->binaryQueue->ElementCount(), 0);
}

TEST_F(AnalyticsQueueTest, ADamagedOlderJsonQueueIsRecoveredToo) {
    // An object where a list is expected makes the migration fail, but the queue must still end up
    // with a working file as well as the warning.
    jsonQueue = nlohmann::json::object({{"not", "a list"}});
    auto q = Loaded();
    ASSERT_EQ(Names(q->Events()), (std::vector<std::string>{"Analytics_LoadQueue_Exception"}));
    EXPECT_TRUE(q->binaryQueue);
}

TEST_F(AnalyticsQueueTest, AFailingStepMovesTheQueueIntoMemoryForTheRun) {
    auto q = Loaded();
    q->Enqueue(Named("a"));
    // The step fails twice, yet only one warning may appear. After the first failure the file is
    // given up and deleted, while the records already in memory stay.
    for (int i = 0; i < 2; ++i)
        q->SaveQueue([](BinaryQueue&) { throw std::runtime_error("disk full"); });
    EXPECT_FALSE(q->binaryQueue);
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(Names(q->Events()), (std::vector<std::string>{"a", "Analytics_SaveQueue_Exception"}));
    EXPECT_EQ(q->Events().back().Payload->at("exception"), "std::runtime_error");
    EXPECT_EQ(q->Events().back().Payload->at("exception_message"), "disk full");

    q->Enqueue(Named("b"));  // memory only now
    EXPECT_EQ(q->Events().size(), 3u);
    // Three records leave the list but the result is 2, because the queue's own warning is not
    // counted, with or without a file.
    EXPECT_EQ(q->RemoveDelivered(3), 2);
    EXPECT_TRUE(q->Events().empty());
}

TEST_F(AnalyticsQueueTest, ASlowStepWarnsOncePerProcess) {
    auto q = Loaded();
    // Set after loading, so that only the two Enqueue calls are slow. The warning lands between a
    // and b because a is already in the list when its file step is timed, which also explains the
    // event_count of 1.
    stepCostMs = 150;
    q->Enqueue(Named("a"));
    q->Enqueue(Named("b"));
    ASSERT_EQ(Names(q->Events()), (std::vector<std::string>{"a", "Analytics_SaveQueue_TooMuchTime", "b"}));
    EXPECT_EQ(q->Events()[1].Payload, (Payload{{"ms", "150"}, {"event_count", "1"}}));
    stepCostMs = 100;  // not more than 100 ms
    auto fresh = Loaded();
    fresh->Enqueue(Named("c"));
    EXPECT_EQ(fresh->Events().size(), 3u);  // a, b (from file) and c; no warning
}

TEST_F(AnalyticsQueueTest, WarningsAreQueuedOncePerMessage) {
    // The queue is made but not loaded, so it has no binary queue to describe and debug_data stays
    // empty. The second time warning is dropped despite its different duration, since only the
    // message is compared.
    auto q = Make();
    q->LogSaveQueueWarning(q->TooMuchTimeWarning(101));
    q->LogSaveQueueWarning(q->TooMuchTimeWarning(102));
    q->LogSaveQueueWarning(q->ExceptionWarning("Analytics_SaveQueue_Exception", nullptr));
    EXPECT_EQ(Names(q->Events()), (std::vector<std::string>{"Analytics_SaveQueue_TooMuchTime", "Analytics_SaveQueue_Exception"}));
    EXPECT_EQ(q->Events()[1].Payload->at("debug_data"), "");
}

// Random and mutated files: loading ends with a usable queue every time, never a crash.
TEST_F(AnalyticsQueueTest, FuzzedFilesAlwaysLoadOrRecover) {
    std::vector<uint8_t> valid;
    {
        auto q = Loaded();
        for (int i = 0; i < 20; ++i) q->Enqueue(Named("e" + std::to_string(i)));
        // Removing five of the twenty records moves the start of the live data past the beginning
        // of the ring, so the mutated file is not the simplest case.
        q->RemoveDelivered(5);
    }
    valid = ReadBytes(File());
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes;
        switch (round % 4) {
            case 0: {  // flip a few bytes anywhere in the used part
                bytes = valid;
                // The limit is drawn anew on each pass, so between one and four bytes are written.
                for (int k = 0; k < 1 + int(rng() % 4); ++k) bytes[rng() % 2048] = static_cast<uint8_t>(rng());
                break;
            }
            case 1:  // truncated
                bytes.assign(valid.begin(), valid.begin() + static_cast<long>(rng() % 3000));
                break;
            case 2:  // random bytes, random length
                // Lengths run from 0 to 399, which includes an empty file and files shorter than
                // the 40-byte header.
                bytes.resize(rng() % 400);
                for (auto& b : bytes) b = static_cast<uint8_t>(rng());
                break;
            case 3: {  // a plausible header over random content
                bytes.resize(40 + 512);
                for (auto& b : bytes) b = static_cast<uint8_t>(rng());
                // Both positions fall between 40 and 552, the start and end of the ring in this
                // 552-byte file, and the third header value is never below either of them. Such a
                // header looks plausible, so the random records behind it get read.
                int64_t a = 40 + rng() % 513, b = 40 + rng() % 513;
                std::array<int64_t, 5> h{512, a, std::max(a, b), b, int64_t(rng() % 20)};
                for (int i = 0; i < 5; ++i) StoreInt64(bytes.data() + 8 * i, h[i]);
                break;
            }
        }
        WriteBytes(File(), bytes);
        // The settings still hold version 8 from the first load, so each file is judged by its
        // contents and not discarded for its version.
        auto q = Loaded();
        ASSERT_TRUE(q->binaryQueue) << round;
        size_t warnings = 0;
        for (const auto& e : q->Events()) warnings += e.WarningEvent ? 1 : 0;
        EXPECT_LE(warnings, 1u);
        // Whatever was loaded, the queue keeps working and mirrors the memory list.
        q->Enqueue(Named("after"));
        // Warnings are subtracted because they exist in memory only. Events() was walked above, so
        // damage in the stored records has already been met by now.
        EXPECT_EQ(q->binaryQueue->ElementCount(), static_cast<int64_t>(q->Events().size() - warnings)) << round;
        q->RemoveDelivered(q->Events().size());
        EXPECT_EQ(q->binaryQueue->ElementCount(), 0) << round;
    }
}

TEST_F(AnalyticsQueueTest, ByDefaultTheOlderQueueIsReadFromSimpleStorageInTheDataFolder) {
    SimpleStorage::Instance().SetPersistentDataPath(folder.Path());
    nlohmann::json older = nlohmann::json::array({Named("x"), Named("y")});
    SimpleStorage::Instance().Save("ORVAnalytics/queue", older);
    auto storedFile = SimpleStorage::Instance().FilePathForKey("ORVAnalytics/queue");
    ASSERT_TRUE(std::filesystem::exists(storedFile));

    AnalyticsQueue::Environment env;
    // The data folder and the JSON callbacks are left unset, so the queue falls back on
    // SimpleStorage, whose path was set above.
    env.settings = &settings;
    AnalyticsQueue q(env);
    q.LoadQueue(true);
    EXPECT_EQ(Names(q.Events()), (std::vector<std::string>{"x", "y"}));
    EXPECT_FALSE(std::filesystem::exists(storedFile));
    EXPECT_TRUE(std::filesystem::exists(File()));
    // SimpleStorage is one shared instance, so its path must be put back or later tests would go
    // on using this test's folder.
    SimpleStorage::Instance().SetPersistentDataPath(".");
}

TEST_F(AnalyticsQueueTest, AnOlderQueueNestedTooDeepIsUnreadableAndTheNewQueueStarts) {
    SimpleStorage::Instance().SetPersistentDataPath(folder.Path());
    auto storedFile = SimpleStorage::Instance().FilePathForKey("ORVAnalytics/queue");
    std::filesystem::create_directories(storedFile.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the queue reads it.
    std::ofstream(storedFile) << R"({"savedAt":"2026-12-23T02:00:00.0000000Z","value":[)" + NestedObjects(200000) + "]}";

    AnalyticsQueue::Environment env;
    env.settings = &settings;
    AnalyticsQueue q(env);
    q.LoadQueue(true);
    // Unlike a readable queue of the wrong shape, this one counts as absent: no warning is added,
    // and the stored file is removed.
    EXPECT_TRUE(q.Events().empty());
    EXPECT_FALSE(std::filesystem::exists(storedFile));
    EXPECT_TRUE(std::filesystem::exists(File()));
    SimpleStorage::Instance().SetPersistentDataPath(".");
}

TEST_F(AnalyticsQueueTest, AMigrationThatFailsKeepsTheOlderQueue) {
    jsonQueue = nlohmann::json::array({Named("keep")});
    // A folder in the way of the temporary file: the new queue file cannot be created.
    auto blocker = folder.Path() / "orv_analytics_binary_queue.tmp";
    // The inner folder makes the blocker non-empty, so a plain remove cannot clear it out of the
    // way.
    std::filesystem::create_directories(blocker / "inside");
    auto q = Loaded();
    EXPECT_TRUE(jsonQueue) << "the older queue must survive a failed migration";
    EXPECT_EQ(jsonDeletes, 0);
    ASSERT_FALSE(q->Events().empty());
    EXPECT_EQ(q->Events().front().Message, "Analytics_LoadQueue_Exception");

    EXPECT_FALSE(q->binaryQueue);  // memory only for this run
    std::filesystem::remove_all(blocker);
    // The older queue may be deleted only once its records are in the new file. That order is what
    // lets this second start migrate the record again.
    auto retry = Loaded();
    EXPECT_EQ(Names(retry->Events()), std::vector<std::string>{"keep"});
    EXPECT_FALSE(jsonQueue);
}

}  // namespace solitaire

namespace solitaire {

TEST_F(AnalyticsQueueTest, StoredRecordsAreReadWhenWantedAndKeepTheirPlaceBeforeNewOnes) {
    {
        auto q = Loaded();
        for (auto name : {"a", "b", "c", "d"}) q->Enqueue(Named(name));
    }
    // A record damaged past the first two: a start reads none of them, so nothing is noticed.
    auto bytes = ReadBytes(File());
    // Skips the header and two records, each a 4-byte length and its body, to reach the length of
    // the third. The value written there, 1073741824, is far larger than the ring.
    const size_t third = 40 + 2 * (4 + Named("a").Serialize().size());
    StoreInt32(bytes.data() + third, 1 << 30);
    WriteBytes(File(), bytes);
    auto q = Loaded();
    EXPECT_EQ(q->Count(), 4u);
    q->Enqueue(Named("e"));
    EXPECT_EQ(q->Count(), 5u);
    // The argument says how many of the oldest records must be in memory, not how many are
    // returned: a and b are read from the file, and e was there already, so three come back while
    // c and d stay unread.
    EXPECT_EQ(Names(q->Oldest(2)), (std::vector<std::string>{"a", "b", "e"}));
    EXPECT_EQ(q->RemoveDelivered(1), 1);
    EXPECT_EQ(q->binaryQueue->ElementCount(), 4);  // b, c, d, e
    EXPECT_EQ(Names(q->Oldest(1)), (std::vector<std::string>{"b", "e"}));

    // Reading on meets the damage: the unread records are lost, the rest goes on in a new file.
    EXPECT_EQ(Names(q->Oldest(3)), (std::vector<std::string>{"b", "e", "Analytics_LoadQueue_Exception"}));
    EXPECT_EQ(q->Count(), 3u);
    EXPECT_EQ(q->binaryQueue->ElementCount(), 2);
    q.reset();
    EXPECT_EQ(Names(Loaded()->Events()), (std::vector<std::string>{"b", "e"}));
}

}  // namespace solitaire
