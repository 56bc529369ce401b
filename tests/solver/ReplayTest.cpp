#include <gtest/gtest.h>

#include "SolverTables.h"
#include "solver/Replay.h"

namespace solitaire {

using namespace SolverTables;
using solver::Step;

namespace {

// Spades are out: K♠ and Q♠ lie in the waste (Q♠ under K♠), J♠ to A♠ in columns and the stock.
Layout SpadesOut() {
    Layout layout;
    layout.foundation = {0, 13, 13, 13};
    layout.waste = {C("12:0"), C("13:0")};
    layout.up[0] = {C("14:0")};
    layout.down[1] = {C("3:0")};
    layout.up[1] = {C("2:0")};
    layout.stock = {C("11:0"), C("10:0"), C("9:0"), C("8:0"), C("7:0"), C("6:0"), C("5:0"), C("4:0")};
    return layout;
}

std::vector<Step> SpadesHome() {
    std::vector<Step> steps = {Step::MoveTo(C("14:0"), true, 0), Step::MoveTo(C("2:0"), true, 0),
                               Step::MoveTo(C("3:0"), true, 0)};
    for (int rank = 4; rank <= 11; ++rank) {
        steps.push_back(Step::Draw());
        steps.push_back(Step::MoveTo(CardOf(0, rank), true, 0));
    }
    steps.push_back(Step::MoveTo(C("13:0"), false, 0));  // the king off the queen, into the empty column
    steps.push_back(Step::MoveTo(C("12:0"), true, 0));
    steps.push_back(Step::MoveTo(C("13:0"), true, 0));
    return steps;
}

}  // namespace

TEST(SolverReplay, APlayersStepsWinTheGame) {
    auto game = Lay(SpadesOut());
    solver::ReplayReport report = solver::Replay(*game, SpadesHome());
    EXPECT_TRUE(report.Ok()) << report.refusal;
    EXPECT_EQ(report.stepsPlayed, SpadesHome().size());
    EXPECT_TRUE(game->Won);
}

// Spades to the jack and hearts to the queen are home; K♥ and Q♠ lie in columns 0 and 1,
// K♠ alone in the waste, or with Q♠ under it.
Layout KingsOut(bool queenInWaste) {
    Layout layout;
    layout.foundation = {11, 12, 13, 13};
    layout.up[0] = {C("13:1")};
    if (queenInWaste)
        layout.waste = {C("12:0"), C("13:0")};
    else
        layout.up[1] = {C("12:0")}, layout.waste = {C("13:0")};
    return layout;
}

// Each of these is a step no player can make; MoveCardOntoStack would carry out the first two.
TEST(SolverReplay, StepsNoPlayerCanMakeAreRefused) {
    struct Case {
        const char* what;
        Layout layout;
        std::vector<Step> steps;
        size_t played;
        const char* reason;
    } cases[] = {
        {"the queen from under the king in the waste, onto a red king", KingsOut(true),
         {Step::MoveTo(C("12:0"), false, 0)}, 0, "from under other cards"},
        {"the jack of hearts from under the queen on its foundation, onto the black queen", KingsOut(false),
         {Step::MoveTo(C("11:1"), false, 1)}, 0, "from under other cards"},
        {"a face-down card", SpadesOut(), {Step::MoveTo(C("14:0"), true, 0), Step::MoveTo(C("3:0"), true, 0)}, 1,
         "face-down"},
        {"a card onto a pile that does not take it", SpadesOut(), {Step::MoveTo(C("2:0"), true, 0)}, 0,
         "does not take"},
        {"a recycle while the stock holds cards", SpadesOut(), {Step::Recycle()}, 0, "stock holds cards"},
        {"a move onto the card's own pile", SpadesOut(), {Step::MoveTo(C("2:0"), false, 1)}, 0, "own pile"},
        {"a pile that does not exist", SpadesOut(), {Step::MoveTo(C("2:0"), false, 7)}, 0, "does not exist"},
    };
    for (const Case& c : cases) {
        auto game = Lay(c.layout);
        solver::ReplayReport report = solver::Replay(*game, c.steps);
        EXPECT_FALSE(report.Ok()) << c.what;
        EXPECT_EQ(report.stepsPlayed, c.played) << c.what;
        EXPECT_NE(report.refusal.find(c.reason), std::string::npos) << c.what << ": " << report.refusal;
    }
    // From the top of the waste the king is taken, and then the queen under it.
    auto game = Lay(KingsOut(true));
    EXPECT_TRUE(solver::Replay(*game, {Step::MoveTo(C("13:0"), false, 2), Step::MoveTo(C("12:0"), false, 0)})
                    .refusal.empty());
}

TEST(SolverReplay, TheStockAndTheScoringMustAllowDrawsAndRecycles) {
    // Clubs to the jack are home, Q♣ and K♣ lie in the waste and the stock is empty.
    auto emptyStock = [](ScoreType scoring) {
        Layout l;
        l.foundation = {13, 13, 13, 11};
        l.waste = {C("12:3"), C("13:3")};
        l.scoring = scoring;
        return Lay(l);
    };
    auto standard = emptyStock(ScoreType::Standard);
    solver::ReplayReport draw = solver::Replay(*standard, {Step::Draw()});
    EXPECT_NE(draw.refusal.find("empty stock"), std::string::npos) << draw.refusal;
    EXPECT_TRUE(solver::Replay(*standard, {Step::Recycle(), Step::Draw(), Step::MoveTo(C("12:3"), true, 3),
                                           Step::Draw(), Step::MoveTo(C("13:3"), true, 3)})
                    .Ok());
    auto vegas = emptyStock(ScoreType::Vegas);
    solver::ReplayReport refused = solver::Replay(*vegas, {Step::Recycle()});
    EXPECT_NE(refused.refusal.find("scoring does not allow"), std::string::npos) << refused.refusal;
}

TEST(SolverReplay, StepsThatStopShortOrGoOnPastTheWinAreNoWin) {
    std::vector<Step> steps = SpadesHome();
    std::vector<Step> shortOfIt(steps.begin(), steps.end() - 1);
    auto game = Lay(SpadesOut());
    solver::ReplayReport report = solver::Replay(*game, shortOfIt);
    EXPECT_TRUE(report.refusal.empty());
    EXPECT_FALSE(report.Ok());

    steps.push_back(Step::Draw());
    auto again = Lay(SpadesOut());
    solver::ReplayReport past = solver::Replay(*again, steps);
    EXPECT_FALSE(past.Ok());
    EXPECT_NE(past.refusal.find("after the win"), std::string::npos) << past.refusal;
}

}  // namespace solitaire
