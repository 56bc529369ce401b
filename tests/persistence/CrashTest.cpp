// Kills a process that plays through the real manager at random moments and checks that the
// next process resumes exactly a state the killed one had reached, and that no finished game
// is ever recorded twice.
//
// The child is this test program run again with a filter and an environment (CrashChild.Run).
// Before each step it queues a gate: a work item that holds the writer until the state after
// that step is in the child's log. The writer can then only ever commit states that are
// already logged, so the log is a complete list of what the database may hold.
#include "TestSupport.h"

#include "persistence/GameStateStore.h"
#include "tests/support/ChildProcess.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <thread>

namespace solitaire {

namespace {
namespace fs = std::filesystem;

const char* Env(const char* name) { return std::getenv(name); }

class LogFile {
public:
    explicit LogFile(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644)) {}
    ~LogFile() { ::close(fd_); }
    // One write per line: a kill never leaves a line that claims more than happened.
    void Line(const std::string& kind, const std::string& text) {
        std::string line = kind + " " + text + "\n";
        ASSERT_EQ(::write(fd_, line.data(), line.size()), ssize_t(line.size()));
    }

private:
    int fd_;
};

// Holds the writer at step n until the child has logged the state after step n.
class WriterGate {
public:
    void Before(int64_t step) {
        Connection::Instance().Schedule([this, step] {
            std::unique_lock lock(mutex_);
            logged_.wait(lock, [&] { return loggedStep_ >= step; });
        });
    }
    void Logged(int64_t step) {
        {
            std::lock_guard lock(mutex_);
            loggedStep_ = step;
        }
        logged_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable logged_;
    int64_t loggedStep_ = -1;
};

// A game a few moves from its end (tens on the foundations, each suit's jack, queen and king
// in a column), so that random play wins often enough to cover the finished-game writes.
std::unique_ptr<Solitaire> NearlyFinished(int32_t seed) {
    auto record = std::make_shared<GameState::Game>();
    record->Kind = seed % 2 ? "Solitaire" : "DealThreeSolitaire";
    record->Deck = Deck::GetRandomDeck(seed).SerializeToString();
    record->ScoreType = "Standard";
    for (int suit = 0; suit < 4; ++suit) {
        auto foundation = std::make_shared<GameState::Stack>();
        foundation->Kind = "Stack";
        foundation->Uid = fmt::format("Foundation #{}", suit);
        foundation->FaceUp = fmt::format("14:{0},2:{0},3:{0},4:{0},5:{0},6:{0},7:{0},8:{0},9:{0},10:{0}", suit);
        record->Stacks.push_back(foundation);
    }
    for (int column = 0; column < 7; ++column) {
        auto tableau = std::make_shared<GameState::Stack>();
        tableau->Kind = "Stack";
        tableau->Uid = fmt::format("Tableau #{}", column);
        if (column < 4) tableau->FaceUp = fmt::format("13:{0},12:{0},11:{0}", column);
        record->Stacks.push_back(tableau);
    }
    auto waste = std::make_shared<GameState::Stack>();
    waste->Kind = record->Kind == "Solitaire" ? "Stack" : "DealThree";
    waste->Uid = "Waste";
    record->Stacks.push_back(waste);
    auto game = Solitaire::Deserialize(record);
    game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    return game;
}

std::unique_ptr<Solitaire> Deal(int32_t seed) {
    GameStateStore::Cleanup();
    if (seed % 3 == 1) return NearlyFinished(seed);
    bool dealThree = seed % 3 == 0;
    // Winnable deals, so that the random player wins now and then.
    auto deck = std::make_shared<Deck>(Solitaire::GenerateSolvableDeck(seed));
    std::unique_ptr<Solitaire> game = dealThree ? std::unique_ptr<Solitaire>(new DealThreeSolitaire(deck))
                                                : std::make_unique<Solitaire>(deck);
    game->DealCards();
    game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    return game;
}

// Plays to a win when the engine offers to finish the game.
bool FinishIfPossible(Solitaire& game) {
    auto copy = game.Clone();  // planning plays the plan on the game it runs on
    auto actions = copy->GetAutocompleteActions();
    if (!actions || actions->empty()) return false;
    auto action = actions->front()->RebindTo(game);
    if (auto* move = dynamic_cast<Move*>(action.get())) {
        game.MoveCardOntoStack(move->GetCard(), move->Destination());
        return true;
    }
    if (dynamic_cast<Rotate*>(action.get())) return game.RotateWasteStack();
    if (!game.Waste->FaceDown.empty()) {
        game.DealCardsFromWasteStack();
        return true;
    }
    return false;
}
}  // namespace

TEST(CrashChild, Run) {
    if (!Env("SOLITAIRE_CRASH_CHILD_DIR")) GTEST_SKIP() << "runs only as the crash test's child";
    std::string dir = Env("SOLITAIRE_CRASH_CHILD_DIR");
    int32_t seed = std::atoi(Env("SOLITAIRE_CRASH_SEED"));
    LogFile log(Env("SOLITAIRE_CRASH_LOG"));
    Settings::Install(std::make_shared<MemorySettingsStore>());
    Connection::Instance().SetPersistentDataPath(dir);
    // The main thread's connection first: the gate keeps the writer inside a write transaction.
    Connection::Instance().GetSqliteConnection();
    static WriterGate gate;  // outlives the writer's last use of it: the process is killed
    int64_t step = 0;

    std::unique_ptr<Solitaire> game;
    gate.Before(step);
    if (auto record = GameStateStore::GetLastGame()) {
        try {
            game = Solitaire::Deserialize(record);
        } catch (const std::exception& e) {
            log.Line("RESUME_FAILED", e.what());
            FAIL() << e.what();
        }
        log.Line("RESUMED", testsupport::StateText(*game));
        game->ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    } else {
        log.Line("NONE", "-");
        game = Deal(seed);
    }
    log.Line("S", testsupport::StateText(*game));
    gate.Logged(step);

    Random::Seed(seed);
    int stepsInGame = 0;
    for (int32_t nextDeal = seed * 1000;; ++nextDeal) {
        gate.Before(++step);
        bool progressed = FinishIfPossible(*game) || testsupport::RandomStep(*game);
        ++stepsInGame;
        if (!game->Won) log.Line("S", testsupport::StateText(*game));
        if (game->Won) {
            log.Line("WON", std::to_string(game->Entity()->Id));
            game = Deal(nextDeal);
            stepsInGame = 0;
            log.Line("S", testsupport::StateText(*game));
        } else if (!progressed || stepsInGame > 150) {
            game->TriggerGameLost();
            log.Line("LOST", std::to_string(game->Entity()->Id));
            game = Deal(nextDeal);
            stepsInGame = 0;
            log.Line("S", testsupport::StateText(*game));
        }
        gate.Logged(step);
    }
}

namespace {
struct ChildLog {
    std::set<std::string> states;  // every state the child reached, the resumed one included
    std::string resumed;           // the state it resumed, or empty
    bool resumedNothing = false;
    bool failed = false;
    int finishedGames = 0;
    int lines = 0;
};

ChildLog ReadLog(const std::string& path) {
    ChildLog log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        ++log.lines;
        auto space = line.find(' ');
        std::string kind = line.substr(0, space), text = line.substr(space + 1);
        if (kind == "S") log.states.insert(text);
        if (kind == "RESUMED") {
            log.resumed = text;
            log.states.insert(text);
        }
        if (kind == "NONE") log.resumedNothing = true;
        if (kind == "RESUME_FAILED") log.failed = true;
        if (kind == "WON" || kind == "LOST") ++log.finishedGames;
    }
    return log;
}

testsupport::ChildProcess Spawn(const std::vector<std::string>& env) {
    testsupport::ChildOptions options;
    options.environment = env;
    options.output = "/dev/null";
    return testsupport::ChildProcess({"/proc/self/exe", "--gtest_filter=CrashChild.Run"}, options);
}
}  // namespace

TEST(CrashTest, KilledAtRandomMomentsTheGameResumesWhereItWas) {
    if (!Env("SOLITAIRE_CRASH_TEST")) GTEST_SKIP() << "the crash test runs on its own (label slow)";
    constexpr int kSeeds = 4, kKillsPerSeed = 25;
    int wins = 0, finished = 0, steps = 0;
    Random::Seed(20261223);
    for (int s = 0; s < kSeeds; ++s) {
        auto dir = testsupport::FreshFolder(fmt::format("crash-{}", s));
        ChildLog previous;
        bool first = true;
        for (int kill = 0; kill <= kKillsPerSeed; ++kill) {
            SCOPED_TRACE(fmt::format("seed {} kill {}", s, kill));
            std::string logPath = (dir / fmt::format("child-{}.log", kill)).string();
            int32_t seed = 7 + s * 100 + kill;
            testsupport::ChildProcess child = Spawn({"SOLITAIRE_CRASH_CHILD_DIR=" + dir.string(),
                                                     "SOLITAIRE_CRASH_SEED=" + std::to_string(seed),
                                                     "SOLITAIRE_CRASH_LOG=" + logPath});
            // Wait until it plays, then let it play for a random while (the last run only resumes).
            for (int i = 0; i < 2000 && ReadLog(logPath).lines < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (kill < kKillsPerSeed) std::this_thread::sleep_for(std::chrono::microseconds(Random::Range(0, 60000)));
            child.Kill();

            ChildLog current = ReadLog(logPath);
            ASSERT_FALSE(current.failed) << "resume failed";
            ASSERT_GE(current.lines, 2) << "the child never started";
            if (!first) {
                if (current.resumedNothing) {
                    EXPECT_TRUE(previous.finishedGames > 0 || previous.resumedNothing) << "the stored game vanished";
                } else {
                    bool known = previous.states.count(current.resumed) != 0;
                    std::string closest;
                    size_t best = 0;
                    for (auto& state : previous.states) {
                        size_t same = 0;
                        while (same < state.size() && same < current.resumed.size() && state[same] == current.resumed[same]) ++same;
                        if (same >= best) best = same, closest = state;
                    }
                    EXPECT_TRUE(known) << "resumed a state the killed process never had:\n"
                                       << current.resumed << "\nclosest logged state:\n" << closest;
                }
            }
            first = false;
            finished += current.finishedGames;
            steps += current.lines;
            previous = std::move(current);
        }

        SQLite::Database db((dir / Connection::DatabaseFileName).string(), SQLite::OPEN_READONLY);
        SQLite::Statement twice(db, "SELECT COUNT(*) FROM (SELECT GameId FROM Game GROUP BY GameId HAVING COUNT(*) > 1)");
        twice.executeStep();
        EXPECT_EQ(twice.getColumn(0).getInt(), 0) << "a finished game was recorded twice";
        wins += db.execAndGet("SELECT COUNT(*) FROM Game WHERE Won = 1").getInt();
        if (!::testing::Test::HasFailure()) fs::remove_all(dir);
    }
    EXPECT_GT(wins, 0) << "no game was won: the test did not cover wins";
    RecordProperty("wins", wins);
    RecordProperty("finished", finished);
    std::printf("crash test: %d steps, %d wins, %d finished games logged\n", steps, wins, finished);
}

}  // namespace solitaire
