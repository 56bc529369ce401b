// The real program on a data folder in a bad state: a damaged database file, and a second
// program started on a folder a first one is playing on.
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "platform/DataFolderLock.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

const std::string kDatabase = Connection::DatabaseFileName;
const std::string kAside = kDatabase + Connection::DamagedSuffix;

fs::path WorkFolder(const std::string& name) {
    fs::path work = fs::temp_directory_path() / ("solitaire-e2e-folder-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(work);
    fs::create_directories(work / "data");
    return work;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The file as it was found. Before it found the damage, the program may have switched a
// database file's journal to WAL, which rewrites counters in the file's 100-byte header.
bool KeptAsFound(const std::string& kept, const std::string& found) {
    constexpr size_t kHeader = 100;
    if (found.rfind("SQLite format 3", 0) == 0 && kept.size() == found.size() && found.size() > kHeader)
        return kept.compare(kHeader, std::string::npos, found, kHeader, std::string::npos) == 0;
    return kept == found;
}

std::string Garbage(unsigned seed, size_t size) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(generator() & 0xFF);
    return bytes;
}

int CardsOnTable(const std::vector<nlohmann::json>& dump) {
    int cards = 0;
    for (const auto& object : dump)
        if (object.value("name", "").rfind("Card(", 0) == 0) ++cards;
    return cards;
}

// The game stored in a data folder's database, as its deck text ("none" without one), read by
// this test process as another program would.
std::string StoredDeck(const fs::path& dataDir) {
    try {
        SQLite::Database db((dataDir / kDatabase).string(), SQLite::OPEN_READWRITE, 5000);
        SQLite::Statement s(db, "SELECT Deck FROM GameStateGame ORDER BY Id LIMIT 1");
        return s.executeStep() ? s.getColumn(0).getString() : "none";
    } catch (const std::exception&) {
        return "none";  // not made yet, or not set up yet
    }
}

std::string Point(const std::vector<nlohmann::json>& dump, const std::string& name) {
    const auto* o = e2e::FindByName(dump, name);
    if (!o) return "0 0";
    return std::to_string((*o)["screenX"].get<double>()) + " " + std::to_string((*o)["screenY"].get<double>());
}

constexpr const char* kLook = "wait 1\ndump\nquit\n";

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& work, const fs::path& dataDir)> damage;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedDatabaseTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDatabaseTest, IsMovedAsideAndTheGameStartsOnANewOne) {
    fs::path work = WorkFolder(std::string("damaged-") + GetParam().name);
    fs::path data = work / "data";
    GetParam().damage(work, data);
    const std::string damaged = ReadBytes(data / kDatabase);

    auto run = e2e::RunProgram(work, data, kLook);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto dump = e2e::LastDump(run.out);
    EXPECT_EQ(CardsOnTable(dump), 52);
    bool statusLine = false;  // a new winnable deal, with its number
    for (const auto& object : dump) statusLine = statusLine || object.value("text", "").rfind("Solitaire - Winnable Deck #", 0) == 0;
    EXPECT_TRUE(statusLine);
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    EXPECT_TRUE(KeptAsFound(ReadBytes(data / kAside), damaged)) << "the damaged file is not kept as it was";
    // The new file holds the new deal, and the next start resumes it.
    const std::string dealt = StoredDeck(data);
    EXPECT_NE(dealt, "none");
    auto again = e2e::RunProgram(work, data, kLook);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err.find("is damaged"), std::string::npos) << again.err;
    EXPECT_EQ(CardsOnTable(e2e::LastDump(again.out)), 52);
    EXPECT_EQ(StoredDeck(data), dealt);
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedDatabaseTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const fs::path&, const fs::path& data) { WriteBytes(data / kDatabase, Garbage(7, 20000)); }},
        DamageCase{"CutShort",
                   [](const fs::path& work, const fs::path& data) {
                       // A database the program wrote, then cut to its first two pages.
                       auto first = e2e::RunProgram(work, data, kLook);
                       ASSERT_EQ(first.exitCode, 0) << first.err;
                       {
                           SQLite::Database db((data / kDatabase).string(), SQLite::OPEN_READWRITE);
                           db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
                       }
                       ASSERT_GT(fs::file_size(data / kDatabase), 8192u);
                       fs::resize_file(data / kDatabase, 8192);
                   }},
        DamageCase{"TableNameTaken",
                   [](const fs::path&, const fs::path& data) {
                       SQLite::Database db((data / kDatabase).string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                       db.exec("CREATE VIEW GameStateGame AS SELECT 1 AS Id");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(DamagedDatabase, TwoDamagedCopiesAreKeptAndANewDealWorksAfterwards) {
    fs::path work = WorkFolder("damaged-three-times");
    fs::path data = work / "data";
    const std::string a = Garbage(1, 9000), b = Garbage(2, 9000), c = Garbage(3, 9000);

    WriteBytes(data / kDatabase, a);
    auto first = e2e::RunProgram(work, data, kLook);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string newGame = Point(e2e::LastDump(first.out), "NewGame");

    WriteBytes(data / kDatabase, b);
    auto second = e2e::RunProgram(work, data, "wait 1\ntap " + newGame + "\nwait 1\ndump\nquit\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string randomDeal = Point(e2e::LastDump(second.out), "RandomDeck");
    EXPECT_TRUE(ReadBytes(data / kAside) == b);
    EXPECT_TRUE(ReadBytes(data / (kAside + ".1")) == a);

    // The third damaged file: the oldest copy goes (and the log says so); then a new deal.
    WriteBytes(data / kDatabase, c);
    auto third = e2e::RunProgram(
        work, data, "wait 1\ntap " + newGame + "\nwait 1\ntap " + randomDeal + "\nwait 2\ndump\nquit\n");
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_TRUE(ReadBytes(data / kAside) == c);
    EXPECT_TRUE(ReadBytes(data / (kAside + ".1")) == b);
    EXPECT_NE(third.err.find("the oldest damaged copy was deleted"), std::string::npos) << third.err;
    auto dump = e2e::LastDump(third.out);
    EXPECT_EQ(CardsOnTable(dump), 52);
    EXPECT_TRUE(e2e::ShowsText(dump, "Solitaire - Random Deck"));
    fs::remove_all(work);
}

TEST(ImpossibleStoredTable, IsNotResumedAndANewGameIsDealt) {
    // A stored deal changed behind the game's back: a card twice, or a deck of 60 cards.
    const std::vector<std::pair<const char*, const char*>> changes = {
        {"card-twice", "UPDATE GameStateStack SET FaceUp = FaceUp || ',14:0' WHERE Uid = 'Tableau #0'"},
        {"sixty-cards",
         "UPDATE GameStateGame SET Deck = replace(Deck, ';', ',14:0,14:1,14:2,14:3,13:0,13:1,13:2,13:3;');"
         "UPDATE GameStateStack SET FaceDown = FaceDown || ',14:0,14:1,14:2,14:3,13:0,13:1,13:2,13:3' "
         "WHERE Uid = 'Waste'"},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        fs::path work = WorkFolder(std::string("impossible-") + name);
        fs::path data = work / "data";
        e2e::StoreWinnableDeal(data, 21);
        const std::string stored = StoredDeck(data);
        {
            SQLite::Database db((data / kDatabase).string(), SQLite::OPEN_READWRITE, 5000);
            db.exec(change);
        }
        auto run = e2e::RunProgram(work, data, kLook);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(CardsOnTable(e2e::LastDump(run.out)), 52);
        EXPECT_NE(run.err.find("ResumeGame Exception: "), std::string::npos) << run.err;
        EXPECT_NE(StoredDeck(data), stored);  // the new deal replaced the impossible one
        fs::remove_all(work);
    }
}

TEST(SecondInstance, RefusesToStartOnAFolderInUseAndTheFirstGameIsKept) {
    fs::path work = WorkFolder("second-instance");
    fs::path data = work / "data";
    fs::create_directories(work / "second");
    fs::create_directories(work / "third");
    const fs::path lockFile = data / DataFolderLock::FileName;

    std::optional<e2e::ProgramResult> second;
    std::string deckWhileBoth, deckAfterSecond;
    // The first game plays on (in real time) until the second one has tried to start; then it dies.
    auto first = e2e::RunProgram(work, data, "wait 1\nidle 50\nquit\n", {}, [&] {
        if (second) return true;
        if (ReadBytes(lockFile).empty() || StoredDeck(data) == "none") return false;
        deckWhileBoth = StoredDeck(data);
        second = e2e::RunProgram(work / "second", data, kLook);
        deckAfterSecond = StoredDeck(data);
        return true;
    });
    EXPECT_TRUE(first.killed);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second->exitCode, 0);
    EXPECT_NE(second->err.find("the game is already running with this data folder"), std::string::npos)
        << second->err;
    EXPECT_EQ(second->out, "");
    EXPECT_EQ(deckAfterSecond, deckWhileBoth);

    // Once the first is gone, the folder is free again and its game is resumed.
    auto third = e2e::RunProgram(work / "third", data, kLook);
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(CardsOnTable(e2e::LastDump(third.out)), 52);
    EXPECT_EQ(StoredDeck(data), deckWhileBoth);
    fs::remove_all(work);
}

}  // namespace

// A data folder on a small file system of its own, filled up while the game plays.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = WorkFolder("full-disk");
        data = work / "data";
        const std::string mount = "mount -t tmpfs -o size=4m solitaire-full-disk '" + data.string() + "' 2>/dev/null";
        if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
        mounted = true;
    }
    void TearDown() override {
        if (mounted) std::system(("umount '" + data.string() + "'").c_str());
        if (!HasFailure()) fs::remove_all(work);
    }
    // Writes zeros into the folder until the file system refuses them.
    void Fill() {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(64 * 1024, '\0');
        while (filler.write(block.data(), std::streamsize(block.size()))) filler.flush();
    }
    fs::path work, data;
    bool mounted = false;
};

TEST_F(FullDiskTest, TheStatusLineAndTheQuitSayThatMovesCannotBeSaved) {
    std::string moves;
    for (int i = 0; i < 8; ++i) moves += "key d\nwait 0.3\n";
    bool filled = false;
    // The game deals and stores its table; while it idles the disk fills; then it is played.
    auto run = e2e::RunProgram(work, data, "wait 1\nidle 1.5\n" + moves + "idle 1.5\nwait 0.1\ndump\nquit\n", {}, [&] {
        if (!filled && fs::exists(data / kDatabase) && StoredDeck(data) != "none") {
            Fill();
            filled = true;
        }
        return false;
    });
    ASSERT_TRUE(filled) << "the game never stored its table";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto dump = e2e::LastDump(run.out);
    const auto* status = e2e::FindByPath(dump, "UI Panel/Game UI/Top bar/Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->value("text", ""), "Moves and settings cannot be saved") << "the settings cannot be written either";
    EXPECT_NE(run.err.find("solitaire: Not saved: the last "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" changes of this game are lost"), std::string::npos) << run.err;
}

TEST(StandInSdkLogs, AreCutToTheirNewestLinesOnceTheyPassTheirLimit) {
    const fs::path work = WorkFolder("sdk-logs");
    const fs::path data = work / "data";
    // Logs left large by earlier runs on a device that stays offline: about 400 KB each.
    const std::vector<std::string> logs = {"ad_sdk.jsonl", "app_analytics_sdk.jsonl"};
    for (const auto& name : logs) {
        std::ofstream out(data / name, std::ios::binary);
        for (int i = 0; i < 6000; ++i) out << R"({"at":"2026-01-01T00:00:00.0000000Z","call":"Old","n":)" << i << "}\n";
    }
    std::ofstream(work / "ads.json") << R"({"mediation": {"sdkKey": "k", "androidBannerId": "banner-1"}})";
    auto run = e2e::RunProgram(work, data, "wait 20\nquit\n", {"--ads-config", (work / "ads.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& name : logs) {
        SCOPED_TRACE(name);
        const std::string text = ReadBytes(data / name);
        EXPECT_LE(text.size(), 256u * 1024) << "cut at its limit";
        EXPECT_EQ(text.find(R"("n":0})"), std::string::npos) << "the oldest lines go";
        EXPECT_NE(text.find(R"("n":5999})"), std::string::npos) << "the newest old lines stay";
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.front(), '{') << "only whole lines";
        const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
        EXPECT_EQ(last.find("\"Old\""), std::string::npos) << "this run's lines are at the end: " << last;
    }
    fs::remove_all(work);
}

}  // namespace solitaire
