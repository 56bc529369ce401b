// The daily-challenge calendar and the statistics screen reached by touch on the real program:
// the calendar opens from the tab bar and starts the challenge of a picked day; after a finished
// game the statistics screen shows its figures.
#include "platform/DateTime.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>

namespace solitaire {

namespace fs = std::filesystem;

namespace {

using Dump = std::vector<nlohmann::json>;

// The process id in the name keeps test processes that run at the same time apart. Within one
// process the same name gives the same path, so any earlier folder is deleted first and the caller
// starts on an empty data folder.
fs::path WorkFolder(const std::string& name) {
    fs::path work = fs::temp_directory_path() / ("solitaire-e2e-calendar-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(work);
    fs::create_directories(work / "data");
    return work;
}

// Returns the first match in dump order, or nullptr when nothing matches. The pointer leads into
// the dump itself, so the caller must keep that dump alive and unchanged for as long as it uses
// the result.
const nlohmann::json* FindWhere(const Dump& dump, const std::function<bool(const nlohmann::json&)>& wanted) {
    for (const auto& object : dump)
        if (wanted(object)) return &object;
    return nullptr;
}
bool PathHas(const nlohmann::json& o, const std::string& part) {
    return o.value("path", "").find(part) != std::string::npos;
}
std::string Lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The text the statistics screen shows for one figure.
std::string StatisticsValue(const Dump& figures, const char* name) {
    // The path check keeps out objects of the same name on other screens. A missing object gives
    // "(not shown)", which a test can tell apart from a figure whose text is empty.
    const auto* o = FindWhere(figures, [name](auto& x) { return x.value("name", "") == name && PathHas(x, "StatsScreenScript"); });
    return o ? o->value("text", "") : std::string("(not shown)");
}

// Each Run starts the program anew on the same work folder, so whatever one run stores is there
// for the next. Tests build on this: one run's dump tells where a button is, and the next run's
// script taps there. Since the program starts over each time, that script has to repeat the whole
// way from the first screen.
class CalendarAndStatisticsRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built"; }
    // A failed test leaves its folder behind, so that the database, settings and logs can be
    // looked at.
    void TearDown() override {
        if (!HasFailure() && !work.empty()) fs::remove_all(work);
    }
    // Runs the script and returns its last dump (the script ends with "dump\nquit\n").
    Dump Run(const std::string& script) {
        auto run = e2e::RunProgram(work, work / "data", script + "dump\nquit\n", extra);
        // This is EXPECT and not ASSERT because a fatal GoogleTest assertion can only stand in a
        // function that returns void.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::LastDump(run.out);
    }
    fs::path work;
    std::vector<std::string> extra;  // more of the program's options
};

TEST_F(CalendarAndStatisticsRunTest, TheDailyTabOpensTheCalendarAndPlayStartsThePickedDay) {
    work = WorkFolder("daily");
    // With a banner unit configured, the banner is shown from the start.
    std::ofstream(work / "ads.json") << R"({"mediation": {"sdkKey": "test-key", "androidBannerId": "banner-1"}})";
    // Must be set before the first Run: the options go to every run of this test, so the button
    // places found in one run fit the layout of the next.
    extra = {"--ads-config", (work / "ads.json").string()};
    const DateTime::Date today = DateTime::LocalDate(DateTime::Now());
    Dump table = Run("wait 1\n");
    const auto* daily = FindWhere(table, [](auto& o) { return o.value("name", "") == "Daily" && PathHas(o, "Bottom bar"); });
    ASSERT_NE(daily, nullptr) << "no daily button on the tab bar";
    const std::string openCalendar = "wait 1\n" + e2e::TapAt(*daily) + "wait 1\n";

    Dump calendar = Run(openCalendar);
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    // Months count from 1 and the array from 0, so March, month 3, reads months[2].
    EXPECT_TRUE(e2e::ShowsText(calendar, fmt::format("{} {}", months[today.month - 1], today.year)));
    // Nothing has been won in this new folder, so a month of 31 days shows "0/31".
    EXPECT_TRUE(e2e::ShowsText(calendar, fmt::format("0/{}", DateTime::DaysInMonth(today.year, today.month))));
    // The first of the month can always be played.
    const auto* first = FindWhere(calendar, [](auto& o) {
        // The path limits the search to the calendar's day cells, and the text is compared as a
        // whole, so "10" or "21" does not pass for the first.
        return PathHas(o, "DailyChallengeScreenScript") && PathHas(o, "/Days/Day ") && o.value("name", "") == "Label" &&
               o.value("text", "") == "1";
    });
    const auto* play = FindWhere(calendar, [](auto& o) { return o.value("name", "") == "Play"; });
    ASSERT_TRUE(first && play);

    // The runs above used the same folder. Without removing their log, the calls counted below
    // could include theirs.
    fs::remove(work / "data" / "ad_sdk.jsonl");
    Dump playing = Run(openCalendar + e2e::TapAt(*first) + "wait 0.3\n" + e2e::TapAt(*play) + "wait 3\n");
    EXPECT_TRUE(e2e::ShowsText(playing, "Solitaire - Daily Challenge"));
    // Month, day and two-digit year: March 2026 gives "03/01/26".
    const std::string date = fmt::format("{:02d}/01/{:02d}", today.month, today.year % 100);
    const auto* shownDate = FindWhere(playing, [](auto& o) { return o.value("name", "") == "Date" && PathHas(o, "Daily stats"); });
    ASSERT_NE(shownDate, nullptr) << "the daily figures are not shown";
    EXPECT_EQ(shownDate->value("text", ""), date);
    EXPECT_FALSE(FindWhere(playing, [](auto& o) { return PathHas(o, "DailyChallengeScreenScript"); }))
        << "the calendar is closed";

    std::vector<std::string> bannerCalls;
    std::ifstream sdkLog(work / "data" / "ad_sdk.jsonl");
    for (std::string line; std::getline(sdkLog, line);) {
        auto call = nlohmann::json::parse(line, nullptr, false).value("call", "");
        // Other calls are skipped but the order is kept, so the comparison below fails on a
        // missing, extra or swapped banner call.
        if (call == "ShowBanner" || call == "HideBanner") bannerCalls.push_back(call);
    }
    EXPECT_EQ(bannerCalls, (std::vector<std::string>{"ShowBanner", "HideBanner", "ShowBanner"}))
        << "shown at start, hidden by the calendar, shown again when it closes";

    // The challenge of that day is linked to the game being played.
    SQLite::Database db((work / "data" / "solitaire.7.sqlite").string(), SQLite::OPEN_READONLY);
    SQLite::Statement challenge(db, "SELECT GameId FROM DailyChallenge WHERE ChallengeDate = ?");
    // The date is matched as text, so it needs the stored form with midnight as its time, such as
    // "2026-03-01 00:00:00".
    challenge.bind(1, fmt::format("{:04d}-{:02d}-01 00:00:00", today.year, today.month));
    ASSERT_TRUE(challenge.executeStep()) << "no challenge stored for the first";
    const int64_t linked = challenge.getColumn(0).getInt64();
    // The highest Id is taken as the game being played.
    SQLite::Statement game(db, "SELECT MAX(Id) FROM GameStateGame");
    ASSERT_TRUE(game.executeStep());
    EXPECT_EQ(linked, game.getColumn(0).getInt64());
}

// Rows written into the database by hand: a deck that is not the 52 cards, or a day stored twice.
class HandWrittenDailyRowsTest : public CalendarAndStatisticsRunTest {
protected:
    const DateTime::Date today = DateTime::LocalDate(DateTime::Now());
    // Built from today, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const std::string firstText = fmt::format("{:04d}-{:02d}-01 00:00:00", today.year, today.month);
    // Starts the game once, so that the database exists, and returns the script that opens the calendar.
    std::string OpenCalendar() {
        Dump table = Run("wait 1\n");
        const auto* daily = FindWhere(table, [](auto& o) { return o.value("name", "") == "Daily" && PathHas(o, "Bottom bar"); });
        EXPECT_NE(daily, nullptr) << "no daily button on the tab bar";
        // An empty script stands for a missing button; the EXPECT above has already marked the
        // test as failed.
        return daily ? "wait 1\n" + e2e::TapAt(*daily) + "wait 1\n" : "";
    }
    void Exec(const std::string& sql) {
        // Opened without OPEN_CREATE, so this throws if no run has made the database yet; call it
        // only after a Run. The connection closes on return, before the program is started again.
        SQLite::Database db((work / "data" / "solitaire.7.sqlite").string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }
};

TEST_F(HandWrittenDailyRowsTest, ADeckThatIsNotTheFiftyTwoCardsIsMadeAgainAndPlayed) {
    // This deck has the right length, 52 entries, but holds one card 52 times, so counting cards
    // is not enough to turn it down.
    std::string aces = "14:0";
    for (int i = 1; i < 52; ++i) aces += ",14:0";
    for (const std::string& deck : {std::string("garbage"), std::string("14:0,2:0"), aces}) {
        SCOPED_TRACE(deck.substr(0, 12));
        // The name is the same in every pass, so WorkFolder wipes the last pass's database and
        // each deck is tried on a new one.
        work = WorkFolder("daily-deck");
        const std::string openCalendar = OpenCalendar();
        Exec(fmt::format("INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3) VALUES ('{}', '{}', '{}')", firstText, deck, deck));
        Dump calendar = Run(openCalendar);
        const auto* first = FindWhere(calendar, [](auto& o) {
            return PathHas(o, "DailyChallengeScreenScript") && PathHas(o, "/Days/Day ") && o.value("name", "") == "Label" &&
                   o.value("text", "") == "1";
        });
        const auto* play = FindWhere(calendar, [](auto& o) { return o.value("name", "") == "Play"; });
        ASSERT_TRUE(first && play);
        Dump playing = Run(openCalendar + e2e::TapAt(*first) + "wait 0.3\n" + e2e::TapAt(*play) + "wait 3\n");
        EXPECT_TRUE(e2e::ShowsText(playing, "Solitaire - Daily Challenge")) << "the day's game is played";
        EXPECT_FALSE(FindWhere(playing, [](auto& o) { return PathHas(o, "DailyChallengeScreenScript"); }))
            << "the calendar is closed";

        SQLite::Database db((work / "data" / "solitaire.7.sqlite").string(), SQLite::OPEN_READONLY);
        // The subquery puts the table's row count beside the row. A count of 1 shows that the bad
        // row was replaced or changed and that no second one was added for the day.
        SQLite::Statement row(db, "SELECT Deck, GameId, (SELECT COUNT(*) FROM DailyChallenge) FROM DailyChallenge");
        ASSERT_TRUE(row.executeStep());
        const std::string mended = row.getColumn(0).getString();
        EXPECT_NE(mended, deck) << "the row is mended";
        // 52 cards in a comma-separated list have 51 commas between them.
        EXPECT_EQ(std::count(mended.begin(), mended.end(), ','), 51);
        EXPECT_EQ(row.getColumn(2).getInt(), 1);
        SQLite::Statement game(db, "SELECT Id, Deck FROM GameStateGame ORDER BY Id DESC LIMIT 1");
        ASSERT_TRUE(game.executeStep());
        EXPECT_EQ(row.getColumn(1).getInt64(), game.getColumn(0).getInt64()) << "linked to the game being played";
        EXPECT_EQ(game.getColumn(1).getString(), mended) << "the game is dealt from the day's deck";
        // The next start resumes that game instead of refusing it.
        Dump resumed = Run("wait 1\n");
        EXPECT_TRUE(e2e::ShowsText(resumed, "Solitaire - Daily Challenge"));
        if (!HasFailure()) fs::remove_all(work);
    }
}

TEST_F(HandWrittenDailyRowsTest, ADayStoredTwiceCountsOnce) {
    work = WorkFolder("daily-twice");
    const std::string openCalendar = OpenCalendar();
    // Both rows name game 900001, which the next insert records as won. Counting rows instead of
    // days would show "2/31" in a month of 31 days, where "1/31" is expected.
    for (int copy = 0; copy < 2; ++copy)
        Exec(fmt::format("INSERT INTO DailyChallenge (ChallengeDate, Deck, Deck3, GameId) VALUES ('{}', '', '', 900001)", firstText));
    Exec("INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, LoseStreak, DeckSeed, "
         "DeckIsWinnable, Hints) VALUES ('2026-01-01 10:00:00', 900001, 'Solitaire', 1, 300, 120, 0, 100, 1, 0, 1, 1, 0)");
    Dump calendar = Run(openCalendar);
    EXPECT_TRUE(e2e::ShowsText(calendar, fmt::format("1/{}", DateTime::DaysInMonth(today.year, today.month))));
    // Each condition adds 0 or 1. An object without a "visible" entry counts as visible.
    int ticks = 0;
    for (const auto& o : calendar)
        ticks += PathHas(o, "DailyChallengeScreenScript") && PathHas(o, "/Days/Day ") && o.value("name", "") == "Solved" &&
                 o.value("visible", true);
    EXPECT_EQ(ticks, 1);
}

TEST_F(HandWrittenDailyRowsTest, WildStoredValuesAreNeverShownRaw) {
    work = WorkFolder("wild-values");
    Dump table = Run("wait 1\n");
    const auto* settings = FindWhere(table, [](auto& o) { return o.value("name", "") == "Settings" && PathHas(o, "Bottom bar"); });
    if (!settings) GTEST_SKIP() << "this build has no settings screen, from which the statistics open";
    const std::string toSettings = "wait 1\n" + e2e::TapAt(*settings) + "wait 1\n";
    Dump settingsScreen = Run(toSettings);
    const auto* statistics = FindWhere(settingsScreen, [](auto& o) {
        // The button is found by its caption, lowered first so that its capitals do not matter.
        return PathHas(o, "SettingsScript") && Lower(o.value("text", "")).find("statistics") != std::string::npos;
    });
    ASSERT_NE(statistics, nullptr) << "no statistics button on the settings screen";

    // One real-looking win, and rows no game can write.
    const char* rows[] = {"1, 300, 120", "1, -50, 120", "1, 8589934592, 120", "1, 200, -3"};
    for (const char* row : rows)
        Exec(std::string("INSERT INTO Game (FinishedAt, GameId, Kind, Won, Duration, Moves, Undos, Score, WinStreak, "
                         "LoseStreak, DeckSeed, DeckIsWinnable, Hints) VALUES ('2026-01-01 10:00:00', 1, 'Solitaire', ") +
             row + ", 0, 100, 1, 0, 1, 1, 0)");
    // And a kind of game that does not exist.
    const fs::path settingsFile = work / "data" / "settings.json";
    // The runs above have left this file behind. The temporary stream is closed at the end of the
    // statement, before the file is written again below.
    nlohmann::json stored = nlohmann::json::parse(std::ifstream(settingsFile));
    stored["GameInfo"] = 999;
    // The temporary stream writes out and closes at the semicolon, so the next run finds the
    // complete file.
    std::ofstream(settingsFile) << stored.dump();

    Dump figures = Run(toSettings + e2e::TapAt(*statistics) + "wait 1\n");
    auto value = [&](const char* name) { return StatisticsValue(figures, name); };
    // Only the first row is left: one win, 300 seconds shown as 05:00 for both the shortest and
    // the longest time, and 120 moves.
    EXPECT_EQ(value("wonValue"), "1");
    EXPECT_EQ(value("minDurationValue"), "05:00");
    EXPECT_EQ(value("maxDurationValue"), "05:00");
    EXPECT_EQ(value("leastMovesValue"), "120");

    Dump caption = Run("wait 1\n");
    EXPECT_TRUE(e2e::ShowsText(caption, "Solitaire - Random Deck"));
    // This can hold together with the check above only because ShowsText compares whole texts; a
    // search within the text would find this beginning in the full caption.
    EXPECT_FALSE(e2e::ShowsText(caption, "Solitaire - ")) << "a caption that names nothing";
}

TEST_F(CalendarAndStatisticsRunTest, StatisticsShowTheFiguresOfAFinishedGame) {
    work = WorkFolder("statistics");
    // Stored before the first Run, so that the program finds this nearly finished game when it
    // starts.
    e2e::StoreKingsLeft(work / "data");
    Dump table = Run("wait 1\n");
    std::string script = "wait 1\n";
    for (const char* suit : {"Spades", "Hearts", "Diamonds", "Clubs"}) {
        const auto* king = e2e::FindByName(table, std::string("Card(King of ") + suit + ")");
        ASSERT_TRUE(king) << "no king of " << suit << " on the table";
        // All four places come from the one dump taken before any king has moved. The pause lets
        // each tap take effect before the next.
        script += e2e::TapAt(*king) + "wait 0.4\n";
    }
    script += "wait 11\n";
    Dump won = Run(script);
    ASSERT_TRUE(e2e::ShowsText(won, "You won!"));

    // The statistics open from the settings screen, which the tab bar's settings button opens.
    const auto* settings = FindWhere(won, [](auto& o) { return o.value("name", "") == "Settings" && PathHas(o, "Bottom bar"); });
    if (!settings) GTEST_SKIP() << "this build has no settings screen, from which the statistics open";
    const auto* newGame = FindWhere(won, [](auto& o) { return o.value("name", "") == "NewGame" && PathHas(o, "WinScript"); });
    ASSERT_NE(newGame, nullptr);
    // Both places come from the dump of the won game. The win screen's button is tapped first,
    // with time for the new deal, and the settings button after it.
    const std::string toSettings = e2e::TapAt(*newGame) + "wait 3\n" + e2e::TapAt(*settings) + "wait 1\n";
    Dump settingsScreen = Run("wait 1\n" + toSettings);
    const auto* statistics = FindWhere(settingsScreen, [](auto& o) {
        return PathHas(o, "SettingsScript") && Lower(o.value("text", "")).find("statistics") != std::string::npos;
    });
    ASSERT_NE(statistics, nullptr) << "no statistics button on the settings screen";

    Dump figures = Run("wait 1\n" + toSettings + e2e::TapAt(*statistics) + "wait 1\n");
    auto value = [&](const char* name) { return StatisticsValue(figures, name); };
    EXPECT_EQ(value("wonValue"), "1");
    EXPECT_EQ(value("lostValue"), "0");
    EXPECT_EQ(value("winWithoutUndoValue"), "1");
    EXPECT_EQ(value("winStreakValue"), "1");
    EXPECT_EQ(value("maxWinStreakValue"), "1");
    // The number of moves and the time depend on the stored game and on the run, so no exact
    // figures are expected here.
    EXPECT_NE(value("leastMovesValue"), "-");
    EXPECT_NE(value("minDurationValue"), "(not shown)");
}

}  // namespace

}  // namespace solitaire
