// A whole winnable deal played to the win screen through taps alone on the real program, in
// rounds: each round resumes the stored game, taps, dumps the table and quits. One round is
// killed with SIGKILL in the middle of the game; the next start resumes what was stored.
#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"
#include "tests/e2e/TapSolver.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;
using e2e::Tap;
using e2e::TapTable;

namespace {

constexpr int kMaxRounds = 120;
// The deal played; SOLITAIRE_E2E_DEAL_SEED tries another one.
int DealSeed() {
    const char* seed = std::getenv("SOLITAIRE_E2E_DEAL_SEED");
    return seed && std::atoi(seed) != 0 ? std::atoi(seed) : 11;
}
// The table takes no card touches while cards move: after a tap, the card's flight (0.2 s), and
// when it uncovers a face-down card, the flip of that card too.
constexpr double kAfterTap = 0.3;
constexpr double kAfterTapWithFlip = 0.6;
// A small screen: the rounds draw thousands of frames in software.
constexpr const char* kScreen = "resize 270 480\n";

std::string CardObjectName(const Card& card) { return "Card" + card.ToString(); }

struct Point {
    double x = 0, y = 0;
};

// The screen spot a tap must hit, from the round's dump: the stock's place, the waste's top card,
// or the visible strip of a column card (the part the next card does not cover).
class TapTargets {
public:
    explicit TapTargets(std::vector<nlohmann::json> dump) : dump_(std::move(dump)) {
        const auto* a = e2e::FindByName(dump_, "Tableau anchor 0");
        const auto* b = e2e::FindByName(dump_, "Tableau anchor 1");
        if (a && b) {
            double world = (*b)["x"].get<double>() - (*a)["x"].get<double>();
            if (world != 0) pixelsPerUnit_ = ((*b)["screenX"].get<double>() - (*a)["screenX"].get<double>()) / world;
        }
    }
    bool Usable() const { return pixelsPerUnit_ > 0 && e2e::FindByName(dump_, "Waste anchor"); }

    std::optional<Point> For(const Tap& tap, const TapTable& table) const {
        if (tap.kind == Tap::Kind::Stock) return Of("Waste anchor");
        auto at = Of(CardObjectName(tap.card));
        if (!at || tap.kind == Tap::Kind::WasteTop) return at;
        const auto& up = table.up[tap.column];
        auto it = std::find(up.begin(), up.end(), tap.card);
        if (it == up.end() || it + 1 == up.end()) return at;  // the top card: its middle
        auto next = Of(CardObjectName(*(it + 1)));
        if (!next) return std::nullopt;
        const double halfHeight = 0.7 * std::abs(pixelsPerUnit_);
        return Point{at->x, (at->y + next->y) / 2 - halfHeight};
    }

private:
    std::optional<Point> Of(const std::string& name) const {
        const auto* o = e2e::FindByName(dump_, name);
        if (!o) return std::nullopt;
        return Point{(*o)["screenX"].get<double>(), (*o)["screenY"].get<double>()};
    }
    std::vector<nlohmann::json> dump_;
    double pixelsPerUnit_ = 0;
};

class PlayThroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
        work = fs::temp_directory_path() / ("solitaire-e2e-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "data");
        Connection::Instance().SetPersistentDataPath((work / "data").string());
    }
    void TearDown() override {
        Connection::Instance().WaitForScheduledWork();
        if (!HasFailure()) fs::remove_all(work);
    }
    fs::path Database() const { return work / "data" / Connection::DatabaseFileName; }

    // The stored game in progress, as the next start will resume it.
    std::unique_ptr<Solitaire> StoredGame() {
        auto record = GameStateStore::GetLastGame();
        if (!record) return nullptr;
        return Solitaire::Deserialize(record);
    }
    long StoredMoveCount() {
        try {
            SQLite::Database db(Database().string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(200);
            SQLite::Statement q(db, "SELECT MoveCount FROM GameStateGame");
            return q.executeStep() ? q.getColumn(0).getInt64() : -1;
        } catch (const std::exception&) {
            return -1;
        }
    }
    std::pair<int, int> FinishedGames() {
        SQLite::Database db(Database().string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT COUNT(*), COALESCE(SUM(Won), 0) FROM Game");
        q.executeStep();
        return {q.getColumn(0).getInt(), q.getColumn(1).getInt()};
    }

    fs::path work;
};

// The taps of one round: consecutive planned taps whose spots the round's dump still shows
// right, i.e. no earlier tap of the round changed the pile they are taken from (neither by
// taking cards off it nor by putting cards on it). The stock stays where it is.
std::vector<Tap> NextRound(const std::vector<Tap>& plan, TapTable table) {
    std::vector<Tap> round;
    std::set<int> touched;  // columns 0-6; 7 the waste
    for (const Tap& tap : plan) {
        const int source = tap.kind == Tap::Kind::ColumnCard ? tap.column : tap.kind == Tap::Kind::WasteTop ? 7 : -1;
        if (source >= 0 && touched.count(source)) break;
        TapTable next = *e2e::Apply(table, tap);
        for (int c = 0; c < 7; ++c)
            if (next.up[c] != table.up[c] || next.down[c] != table.down[c]) touched.insert(c);
        if (next.waste != table.waste) touched.insert(7);
        round.push_back(tap);
        table = std::move(next);
        if (round.size() == 20) break;
    }
    return round;
}

TEST_F(PlayThroughTest, SlowWinnableDealPlayedByTapsSurvivesAKill) {
    // The program's first start deals from the clock; a stored winnable deal makes every run
    // play the same game. The first start resumes it; the dump shows the dealt table.
    e2e::StoreWinnableDeal(work / "data", DealSeed());
    auto first = e2e::RunProgram(work, work / "data", std::string(kScreen) + "wait 1\ndump\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::vector<nlohmann::json> dump = e2e::LastDump(first.out);

    bool killedOnce = false;
    int round = 0;
    for (; round < kMaxRounds; ++round) {
        auto game = StoredGame();
        ASSERT_TRUE(game) << "no stored game to resume after round " << round;
        TapTable table = TapTable::From(*game);
        ASSERT_FALSE(table.Won()) << "the stored game is already complete";
        auto plan = e2e::SolveByTaps(table);
        ASSERT_TRUE(plan) << "no way to win by taps from the stored table after round " << round;

        TapTargets targets(dump);
        ASSERT_TRUE(targets.Usable()) << "the dump of round " << round << " shows no table";
        std::vector<Tap> taps = NextRound(*plan, table);
        std::ostringstream script;
        script << kScreen << "wait 0.4\n";
        TapTable expected = table;
        for (const Tap& tap : taps) {
            auto at = targets.For(tap, expected);
            ASSERT_TRUE(at) << "no spot to tap for " << tap.ToString();
            TapTable next = *e2e::Apply(expected, tap);
            bool flips = tap.kind == Tap::Kind::ColumnCard && next.down[tap.column].size() < expected.down[tap.column].size();
            script << "tap " << at->x << " " << at->y << "\n" << "wait " << (flips ? kAfterTapWithFlip : kAfterTap) << "\n";
            expected = next;
        }
        const bool lastRound = taps.size() == plan->size();
        // Half way through, the process dies while it runs: nothing is quit or saved on the way out.
        const bool killThisRound = !killedOnce && std::count_if(table.foundation.begin(), table.foundation.end(),
                                                                [](int n) { return n > 0; }) >= 2 &&
                                   !lastRound;
        long movesBefore = StoredMoveCount();
        if (killThisRound) {
            script << "wait 600\n";
            const long target = movesBefore + static_cast<long>(taps.size());
            auto run = e2e::RunProgram(work, work / "data", script.str(), {},
                                       [&] { return StoredMoveCount() >= target; });
            ASSERT_TRUE(run.killed) << "the round to kill ended by itself: " << run.err;
            killedOnce = true;
            // The next start shows where the cards lie after the resume.
            auto look = e2e::RunProgram(work, work / "data", std::string(kScreen) + "wait 0.5\ndump\nquit\n");
            ASSERT_EQ(look.exitCode, 0) << "the start after the kill failed: " << look.err;
            dump = e2e::LastDump(look.out);
            auto resumed = StoredGame();
            ASSERT_TRUE(resumed) << "the killed game was not kept";
            EXPECT_TRUE(TapTable::From(*resumed) == expected)
                << "the game resumed after the kill is not the one played before it";
            continue;
        }
        script << "wait " << (lastRound ? 11 : 0.3) << "\ndump\nquit\n";
        auto run = e2e::RunProgram(work, work / "data", script.str());
        ASSERT_EQ(run.exitCode, 0) << "round " << round << ": " << run.err;
        dump = e2e::LastDump(run.out);
        if (lastRound) break;
        auto after = StoredGame();
        ASSERT_TRUE(after);
        EXPECT_TRUE(TapTable::From(*after) == expected)
            << "round " << round << " ended on a table other than planned (a tap missed its card?)\nplanned:\n"
            << expected.Key() << "\nstored:\n" << TapTable::From(*after).Key() << "\nscript:\n" << script.str();
    }
    ASSERT_LT(round, kMaxRounds) << "not won after " << kMaxRounds << " rounds";
    EXPECT_TRUE(killedOnce);
    EXPECT_TRUE(e2e::ShowsText(dump, "You won!")) << "no win screen after the last tap";
    auto [finished, won] = FinishedGames();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(won, 1);
}

}  // namespace

}  // namespace solitaire
