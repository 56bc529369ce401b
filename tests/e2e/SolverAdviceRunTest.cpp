// The solver's advice through the real program: on a stored game that one draw from the stock
// loses, the hint key marks the solver's first move; after the draw the table says that the
// game can no longer be won and offers the undo back to the last winnable position, which a tap
// makes. The pictures are kept in the work folder of a failed run, to look at.
#include "engine/Solitaire.h"
#include "solver/Search.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/StoredGames.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>
#include <unistd.h>

namespace solitaire {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* LostText = "This game can no longer be won";
constexpr const char* PanelPath = "UI Panel/Game UI/Bottom panel portrait/";

// The objects named "Highlight" (the hint's glow), by the path of what they mark.
std::vector<std::string> Glowing(const std::vector<json>& dump) {
    std::vector<std::string> marked;
    for (const json& object : dump)
        if (object.value("name", "") == "Highlight") {
            std::string path = object.value("path", "");
            marked.push_back(path.substr(0, path.rfind('/')));
        }
    return marked;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class SolverAdviceRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(e2e::Program())) << e2e::Program() << " is not built";
        work = fs::temp_directory_path() / ("solitaire-e2e-advice-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "data");
        e2e::StoreOneDrawFromLosing(work / "data");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(work);
    }
    std::vector<json> Play(const std::string& script) {
        auto run = e2e::RunProgram(work, work / "data", script + "dump\nquit\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return e2e::LastDump(run.out);
    }
    fs::path work;
};

TEST_F(SolverAdviceRunTest, TheHintIsTheSolversAndALosingDrawOffersTheUndoBack) {
    // The solver's first step from the stored table, as the program's own search finds it.
    const solver::Step first = [&] {
        auto deck = std::make_shared<Deck>(Deck::GetRandomDeck(1));
        Solitaire game(deck, ScoringSetup{true, false, 0});
        game.DealCards();
        solver::Result opening = solver::Solve(solver::Position::FromGame(game));
        opening.steps.resize(e2e::kStepsBeforeTheLosingDraw);
        for (const solver::Step& step : opening.steps) {
            if (step.kind == solver::Step::Kind::Draw) game.DealCardsFromWasteStack();
            if (step.kind == solver::Step::Kind::Move)
                game.MoveCardOntoStack(step.card, step.toFoundation ? *game.Foundations[step.pile] : *game.Tableau[step.pile]);
        }
        return solver::Solve(solver::Position::FromGame(game)).steps.front();
    }();
    ASSERT_EQ(first.kind, solver::Step::Kind::Move) << "the test looks for a card's glow";

    // The hint key, once the search had a few frames.
    auto hinted = Play(fmt::format("wait 1\nkey h\nwait 0.3\nscreenshot {}\n", (work / "hint.png").string()));
    const std::vector<std::string> glowing = Glowing(hinted);
    ASSERT_EQ(glowing.size(), 1u);
    EXPECT_TRUE(EndsWith(glowing[0], "/Card" + first.card.ToString()))
        << glowing[0] << " glows, not " << first.card.ToString();
    EXPECT_FALSE(e2e::ShowsText(hinted, LostText));

    // The draw: a tap on the stock.
    const json* stock = nullptr;
    for (const json& object : hinted)
        if (object.value("name", "") == "Waste") stock = &object;
    ASSERT_NE(stock, nullptr);
    auto lost = Play("wait 1\n" + e2e::TapAt(*stock) + fmt::format("wait 1\nscreenshot {}\n", (work / "lost.png").string()));
    EXPECT_TRUE(e2e::ShowsText(lost, LostText));
    const json* undo = e2e::FindByPath(lost, std::string(PanelPath) + "Undo to winnable");
    ASSERT_NE(undo, nullptr) << "no undo to a winnable position offered";

    // Started again on the lost game, which the program restores: the notice comes back by
    // itself, and its button undoes the draw.
    // In landscape too.
    auto resumed = Play(fmt::format("wait 1\nresize 960 540\nwait 0.5\nscreenshot {}\n", (work / "lost_landscape.png").string()));
    EXPECT_TRUE(e2e::ShowsText(resumed, LostText)) << "the restored lost game was not recognised";
    EXPECT_NE(e2e::FindByPath(resumed, "UI Panel/Game UI/Bottom panel landscape/Undo to winnable"), nullptr);
    auto undone = Play("wait 1\n" + e2e::TapAt(*undo) + fmt::format("wait 1\nscreenshot {}\n", (work / "undone.png").string()));
    EXPECT_FALSE(e2e::ShowsText(undone, LostText));
    EXPECT_EQ(e2e::FindByPath(undone, std::string(PanelPath) + "Undo to winnable"), nullptr);

    // The undo was stored: started again, the game is the winnable one.
    auto again = Play("wait 1\n");
    EXPECT_FALSE(e2e::ShowsText(again, LostText));
}

}  // namespace

}  // namespace solitaire
