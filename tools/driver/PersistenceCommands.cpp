// The commands that drive the persistence path: open, resume, sync, lost, stats, best,
// resetStats, daily, startDaily, monthSolved, prefs, setPref.
//
// After "open", every game the driver starts gets a real persistence manager; a new deal
// first schedules the clean-up of the stored game, as the application does, and a win
// clears the stored game at once (as the session does after its win sequence).
#include <filesystem>
#include <functional>

#include "daily/DailyChallenge.h"
#include "persistence/Connection.h"
#include "persistence/GameRecords.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "persistence/Preferences.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "platform/settings/FileSettingsStore.h"
#include "tools/driver/Driver.h"

namespace solitaire {

using nlohmann::json;

namespace {

// What "open" sets up and later commands rely on. It lives outside the Driver because the manager
// factory receives only the game, so MakeManager has to read the resuming flag from here.
struct PersistenceSession {
    bool opened = false;
    bool resuming = false;  // the game being installed is a stored one: nothing to clean up
    std::shared_ptr<FileSettingsStore> settings;
    std::unique_ptr<DataFolderLock> folderLock;  // no game plays on the folder meanwhile
    std::filesystem::path lockedFolder;

    // The body runs before the members are destroyed, so the folder lock is still held while the
    // settings store handles its OnQuit.
    ~PersistenceSession() {
        if (settings) settings->OnQuit();
    }
};

// One session for the whole process, created on first use and destroyed at normal program exit,
// which is when the last settings store gets its OnQuit.
PersistenceSession& Session() {
    static PersistenceSession session;
    return session;
}

// Guards the commands that need the database. Once an "open" has succeeded the flag stays set, so
// a later "open" that fails does not bring this error back.
void RequireOpen() {
    if (!Session().opened) throw CommandError("no data folder: send {\"cmd\":\"open\",\"data\":DIR} first");
}

// Settings changed by a command reach the file before its answer.
void FlushSettings() {
    // Without an opened folder there is no store here to flush, so "setPref" can call this before
    // "open" as well.
    if (Session().settings) Session().settings->Flush();
}

// The factory that Driver::SetGame calls after it has subscribed its recorder and, if asked,
// dealt. During "resume" the first clean-up is skipped, because the stored game is the very one
// being installed. The win handler is attached in both cases, so a resumed game that is won is
// cleared like a fresh one.
std::shared_ptr<Manager> MakeManager(Solitaire& game) {
    if (!Session().resuming) GameStateStore::Cleanup();
    game.OnGameWon += [](std::shared_ptr<Entities::Game>) { GameStateStore::Cleanup(); };
    return std::make_shared<PersistenceManager>();
}

// Games of the data folder carry the cumulative Vegas score in the stored preferences.
void CarryScoreInPreferences(Driver& driver) {
    // Stays in force until "new" hands the score back to the driver. Meanwhile the driver's held
    // score is not updated, so a following "new" without "cumulativeScore" starts from the value
    // held before, not from the one in the preferences.
    driver.CarryScoreThrough([] { return Preferences::Instance().CumulativeScore(); },
                             [](int score) { Preferences::Instance().SetCumulativeScore(score); });
}

DateTime::Date DateOf(const json& request) {
    auto date = DateTime::ParseIsoDate(Request::String(request, "date"));
    if (!date) throw CommandError("\"date\" must be a date YYYY-MM-DD");
    return *date;
}

json ChallengeJson(const DailyChallenge& c) {
    return json{{"Id", c.Id},
                {"date", DateTime::ToIsoDate(c.ChallengeDate)},
                {"Deck", c.Deck},
                {"Deck3", c.Deck3},
                {"GameId", c.GameId ? json(c.GameId) : json(nullptr)}};
}

json StatsJson(const GameStats& s) {
    return json{{"Kind", s.Kind},
                {"GamesWon", s.GamesWon},
                {"GamesLost", s.GamesLost},
                {"MinTimeToWin", s.MinTimeToWin},
                {"MaxTimeToWin", s.MaxTimeToWin},
                {"MinMovesToWin", s.MinMovesToWin},
                {"SumOfTimeToWin", s.SumOfTimeToWin},
                {"AvgTimeToWin", s.AvgTimeToWin()},
                {"WonWithoutUndos", s.WonWithoutUndos},
                {"Highscore", s.Highscore},
                {"MaxWinStreak", s.MaxWinStreak},
                {"MaxLoseStreak", s.MaxLoseStreak}};
}

// An explicit "kind" wins, then the kind of the current game, then "Solitaire" when there is no
// game. Unlike the optional fields read by Request::Bool, a "kind" of null is not taken as
// missing: it is refused as not being a text.
std::string KindOf(Driver& driver, const json& request) {
    if (request.contains("kind")) {
        std::string kind = Request::String(request, "kind");
        if (kind != "Solitaire" && kind != "DealThreeSolitaire")
            throw CommandError("\"kind\" must be \"Solitaire\" or \"DealThreeSolitaire\"");
        return kind;
    }
    return driver.Game() ? driver.Game()->KindName() : "Solitaire";
}

// Every preference with how to read and set it from JSON.
struct PreferenceAccess {
    // Setters check the JSON type themselves and throw CommandError before they touch the
    // preference, so a refused value leaves the old one in place.
    std::function<json()> get;
    std::function<void(const json&)> set;
};

bool BoolValue(const json& v) {
    if (!v.is_boolean()) throw CommandError("\"value\" must be true or false");
    return v.get<bool>();
}

// The test looks at the JSON type and not at the numeric value, so 3 is accepted while 3.0 is
// refused as a float.
int IntValue(const json& v, int64_t min = INT32_MIN, int64_t max = INT32_MAX) {
    if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max)
        throw CommandError("\"value\" must be an integer between " + std::to_string(min) + " and " + std::to_string(max));
    return int(v.get<int64_t>());
}

// Built once, on first use, and shared by "prefs" and "setPref"; a preference missing from it can
// be neither listed nor set by these commands. Each entry works on the Preferences singleton at
// call time, so the table holds no values that could go stale.
const std::map<std::string, PreferenceAccess>& PreferenceTable() {
    static const std::map<std::string, PreferenceAccess> table = [] {
        auto& p = Preferences::Instance();
        std::map<std::string, PreferenceAccess> t;
        auto boolean = [&](const char* key, bool (Preferences::*get)() const, void (Preferences::*set)(bool)) {
            // The member pointers are captured by value because they are parameters of this helper
            // and gone once it returns. Capturing p by reference is fine, since it refers to the
            // singleton and not to a local object.
            t[key] = {[&p, get] { return json((p.*get)()); }, [&p, set](const json& v) { (p.*set)(BoolValue(v)); }};
        };
        auto integer = [&](const char* key, int (Preferences::*get)() const, void (Preferences::*set)(int)) {
            t[key] = {[&p, get] { return json((p.*get)()); }, [&p, set](const json& v) { (p.*set)(IntValue(v)); }};
        };
        boolean(Preferences::DealThreeCardsPrefsKey, &Preferences::DealThreeCards, &Preferences::SetDealThreeCards);
        boolean(Preferences::VegasScoringPrefsKey, &Preferences::VegasScoring, &Preferences::SetVegasScoring);
        boolean(Preferences::CumulativeVegasScoringPrefsKey, &Preferences::CumulativeVegasScoring,
                &Preferences::SetCumulativeVegasScoring);
        integer(Preferences::CumulativeScorePrefsKey, &Preferences::CumulativeScore, &Preferences::SetCumulativeScore);
        boolean(Preferences::AllowUndoPrefsKey, &Preferences::AllowUndo, &Preferences::SetAllowUndo);
        boolean(Preferences::LeftHandModePrefsKey, &Preferences::LeftHandMode, &Preferences::SetLeftHandMode);
        boolean(Preferences::SoundEnabledPrefsKey, &Preferences::SoundEnabled, &Preferences::SetSoundEnabled);
        boolean(Preferences::SolverHintsPrefsKey, &Preferences::SolverHints, &Preferences::SetSolverHints);
        boolean(Preferences::AutoplayOnTapPrefsKey, &Preferences::AutoplayOnTap, &Preferences::SetAutoplayOnTap);
        integer(Preferences::CardBackgroundPrefsKey, &Preferences::CardBackground, &Preferences::SetCardBackground);
        integer(Preferences::TableBackgroundPrefsKey, &Preferences::TableBackground, &Preferences::SetTableBackground);
        integer(Preferences::DailyStreakPrefsKey, &Preferences::DailyStreak, &Preferences::SetDailyStreak);
        integer(Preferences::DailyCountPrefsKey, &Preferences::DailyCount, &Preferences::SetDailyCount);
        integer(Preferences::WinsSinceRateUsRequestPrefsKey, &Preferences::WinsSinceRateUsRequest,
                &Preferences::SetWinsSinceRateUsRequest);
        t[Preferences::PlayingDailyPrefsKey] = {[&p] { return json(p.PlayingDaily()); },
                                                [&p](const json& v) {
                                                    if (!v.is_string()) throw CommandError("\"value\" must be a text");
                                                    p.SetPlayingDaily(v.get<std::string>());
                                                }};
        t[Preferences::GameInfoPrefsKey] = {[&p] { return json(int(p.GameInfo())); },
                                            [&p](const json& v) { p.SetGameInfo(GameType(IntValue(v, 1, 3))); }};
        return t;
    }();
    return table;
}

// Switches the session to a data folder: it makes sure of the folder, then of the lock, then of
// the settings, and last of the database. Games installed afterwards get a persistence manager;
// one already in play keeps the manager it has. It can be sent again, for the same folder or
// another.
DriverCommand openCommand("open", [](Driver& driver, const json& request) {
    std::string folder = Request::String(request, "data");
    if (folder.empty()) throw CommandError("\"data\" must name a folder");
    std::error_code ec;
    // The error code is not looked at here; the directory test that follows decides, so a folder
    // that already exists is as good as a new one.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) throw CommandError("cannot use the data folder " + folder);
    auto& session = Session();
    std::filesystem::path canonical = std::filesystem::canonical(folder, ec);
    // Opening the same folder again keeps the lock already held instead of asking for a second
    // one. If no lock is held, it is tried again even for the same folder. Comparing canonical
    // paths makes two spellings of one folder, such as "data" and "./data", count as the same.
    if (!session.folderLock || canonical != session.lockedFolder) {
        DataFolderLock::Result locked;
        std::string detail;
        auto folderLock = DataFolderLock::TryAcquire(folder, locked, detail);
        // Thrown before any session field has changed, so a folder opened earlier stays in use. A
        // lock that is merely unavailable only logs a warning, and the folder is opened without
        // one.
        if (locked == DataFolderLock::Result::HeldByOther)
            throw CommandError("the game is already running with this data folder" +
                               (detail.empty() ? std::string() : " (process " + detail + ")"));
        if (locked == DataFolderLock::Result::Unavailable)
            Logger::Warning(LogGroups::System, "No lock on the data folder (" + detail + ")");
        session.folderLock = std::move(folderLock);
        session.lockedFolder = canonical;
    }
    // The old store gets its OnQuit here because the session destructor only reaches the store
    // held at the end.
    if (session.settings) session.settings->OnQuit();
    session.settings = std::make_shared<FileSettingsStore>(FileSettingsStore::FileIn(folder));
    Settings::Install(session.settings);
    Connection::Instance().SetPersistentDataPath(folder);
    Connection::Instance().GetSqliteConnection();  // opens the file and sets up the tables now
    // Set only after the connection was obtained: if the first "open" throws on the way,
    // RequireOpen goes on refusing.
    session.opened = true;
    driver.SetManagerFactory(&MakeManager);
    return json{{"result", "opened"}, {"database", Connection::Instance().DatabasePath()}};
});

// Brings back the stored game in place of the current one. Finding no stored game is a normal
// answer, "none", while a busy or unreadable store is an error, so a caller can tell the two
// apart. In these cases, and when the record cannot be turned into a game, the driver keeps the
// game it had.
DriverCommand resumeCommand("resume", [](Driver& driver, const json&) {
    RequireOpen();
    auto read = GameStateStore::TryLoadLastGame(Connection::Instance().BusyTimeout());
    using Outcome = GameStateStore::LoadResult::Outcome;
    if (read.outcome == Outcome::Busy || read.outcome == Outcome::Unreadable)
        throw CommandError("the stored game cannot be read: " + read.error);
    auto record = read.game;
    if (!record) return json{{"result", "none"}};
    std::unique_ptr<Solitaire> game;
    try {
        game = Solitaire::Deserialize(record);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::Gameplay, std::string("ResumeGame Exception: ") + e.what());
        throw CommandError(std::string("ResumeGame Exception: ") + e.what());
    }
    // A stored game keeps the scoring it was stored with; the carried Vegas score lives in
    // the stored preferences.
    CarryScoreInPreferences(driver);
    // MakeManager runs inside SetGame and reads this flag; without it, the record just loaded
    // would be scheduled for clean-up. SetGame is called without its deal argument because the
    // game already has its restored position.
    Session().resuming = true;
    driver.SetGame(std::move(game));
    Session().resuming = false;
    return json{{"result", "resumed"}, {"gameId", driver.Game()->Entity()->Id}};
});

DriverCommand syncCommand("sync", [](Driver&, const json&) {
    RequireOpen();
    // Waiting comes first so that the flush also covers any setting changed while the scheduled
    // work was running.
    Connection::Instance().WaitForScheduledWork();
    FlushSettings();
    return json{{"result", "synced"}};
});

DriverCommand lostCommand("lost", [](Driver& driver, const json&) {
    Solitaire& game = driver.RequireGame();
    std::shared_ptr<Entities::Game> record;
    // Catches the record for this answer, next to the recorder that SetGame subscribed. The record
    // variable is declared first and so outlives the subscription that writes to it. If the event
    // is not raised it stays null and is answered as null.
    Subscription<std::shared_ptr<Entities::Game>> capture(game.OnGameLost, [&](auto r) { record = r; });
    game.TriggerGameLost();
    return json{{"record", Driver::RecordJson(record)}};
});

// Either part can be null on its own: "stats" when nothing is found for the kind, "last" when
// there is no record.
DriverCommand statsCommand("stats", [](Driver& driver, const json& request) {
    RequireOpen();
    std::string kind = KindOf(driver, request);
    auto stats = GameStats::ForKind(kind);
    return json{{"kind", kind},
                {"stats", stats ? StatsJson(*stats) : json(nullptr)},
                {"last", Driver::RecordJson(GameRecords::LastByKind(kind))}};
});

DriverCommand bestCommand("best", [](Driver& driver, const json& request) {
    RequireOpen();
    std::string kind = KindOf(driver, request);
    auto current = GameRecords::LastWonByKind(kind);
    if (!current) return json{{"result", "none"}, {"kind", kind}};
    // The comparison starts from the latest won game of the kind, so without a win the command has
    // already answered "none". A best record with id 0 stands for no result and becomes null.
    auto best = std::make_shared<Entities::Game>(GameRecords::BestAgainst(*current));
    return json{{"kind", kind},
                {"current", Driver::RecordJson(current)},
                {"best", best->Id ? Driver::RecordJson(best) : json(nullptr)}};
});

DriverCommand resetStatsCommand("resetStats", [](Driver&, const json&) {
    RequireOpen();
    GameRecords::DeleteAll();
    return json{{"result", "reset"}};
});

DriverCommand dailyCommand("daily", [](Driver&, const json& request) {
    RequireOpen();
    return json{{"challenge", ChallengeJson(*DailyChallenges::GetDailyChallenge(DateOf(request)))}};
});

// Deals the daily challenge of a date as the current game. It passes through MakeManager with
// resuming unset, so the stored game is scheduled for clean-up as with any other new deal.
DriverCommand startDailyCommand("startDaily", [](Driver& driver, const json& request) {
    RequireOpen();
    DateTime::Date date = DateOf(request);
    auto challenge = DailyChallenges::GetDailyChallenge(date);
    auto& preferences = Preferences::Instance();
    preferences.SetStatus(Preferences::DailyInfoText(date), GameType::DailyChallenge);
    // Done before SetGame, so that a score change raised as soon as the game is subscribed goes to
    // the preferences and not to the driver's held score.
    CarryScoreInPreferences(driver);  // the application deals with the stored scoring settings
    driver.SetGame(
        DailyChallenges::DealChallenge(*challenge, preferences.DealThreeCards(), NewGameScoring(preferences)));
    // Linking needs the id of the game's record, which is read from the game the driver now holds.
    DailyChallenges::ScheduleLink(challenge, driver.Game()->Entity()->Id);
    FlushSettings();
    return json{{"challenge", ChallengeJson(*challenge)}, {"gameId", driver.Game()->Entity()->Id}};
});

DriverCommand monthSolvedCommand("monthSolved", [](Driver&, const json& request) {
    RequireOpen();
    return json{{"days", DailyChallenges::CheckMonthSolved(DateOf(request))}};
});

DriverCommand prefsCommand("prefs", [](Driver&, const json&) {
    json all = json::object();
    for (auto& [key, access] : PreferenceTable()) all[key] = access.get();
    return json{{"prefs", all}};
});

// The value is read back through the getter after it was set, so the answer shows what the
// preferences now report, not just an echo of the request. A "value" of null counts as present
// here and is then refused by the setter's type check.
DriverCommand setPrefCommand("setPref", [](Driver&, const json& request) {
    std::string key = Request::String(request, "key");
    auto it = PreferenceTable().find(key);
    if (it == PreferenceTable().end()) throw CommandError("unknown preference \"" + key + "\"");
    auto value = request.find("value");
    if (value == request.end()) throw CommandError("\"value\" is missing");
    it->second.set(*value);
    FlushSettings();
    return json{{"key", key}, {"value", it->second.get()}};
});

}  // namespace

}  // namespace solitaire
