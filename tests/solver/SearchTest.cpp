#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "SolverTables.h"
#include "solver/Replay.h"
#include "solver/Search.h"

namespace solitaire {

using namespace SolverTables;
using solver::Verdict;

namespace {

int Recycles(const std::vector<solver::Step>& steps) {
    int count = 0;
    for (const solver::Step& step : steps) count += step.kind == solver::Step::Kind::Recycle;
    return count;
}

}  // namespace

// Every deal the search wins is played through the engine to the win. The verdicts agree
// with an independent solver's on the same deals: all draw-one deals won, and in draw three
// exactly seeds 17, 80 and 124 proven lost.
TEST(SolverSearch, GeneratedDealsAreDecidedAndEveryWinReplays) {
    const std::set<int> lostInDrawThree = {17, 80, 124};
    for (int seed = 1; seed <= 125; ++seed) {
        const Deck deck = Solitaire::GenerateSolvableDeck(seed);
        for (bool dealThree : {false, true}) {
            solver::Result result = solver::SolveDeal(deck, dealThree);
            const bool lost = dealThree && lostInDrawThree.count(seed);
            ASSERT_EQ(result.verdict, lost ? Verdict::Impossible : Verdict::Winnable) << seed << " " << dealThree;
            if (lost) continue;
            solver::ReplayReport report = solver::ReplayDeal(deck, dealThree, ScoreType::Standard, result.steps);
            EXPECT_TRUE(report.Ok()) << seed << " " << dealThree << ": " << report.refusal;
        }
    }
}

TEST(SolverSearch, TheOtherGeneratedDealsKnownLostInDrawThreeAreProvenLost) {
    for (int seed : {158, 160, 200, 256, 262, 272, 300}) {
        const Deck deck = Solitaire::GenerateSolvableDeck(seed);
        EXPECT_EQ(solver::SolveDeal(deck, true).verdict, Verdict::Impossible) << seed;
        solver::Result drawOne = solver::SolveDeal(deck, false);
        ASSERT_EQ(drawOne.verdict, Verdict::Winnable) << seed;
        EXPECT_TRUE(solver::ReplayDeal(deck, false, ScoreType::Standard, drawOne.steps).Ok()) << seed;
    }
}

TEST(SolverSearch, ASearchInSlicesEndsExactlyAsOneRun) {
    const Deck deck = Solitaire::GenerateSolvableDeck(23);  // some thousands of positions
    const solver::Position start = solver::Position::FromDeck(deck, solver::Rules::For(true, ScoreType::Standard));
    solver::Result whole = solver::Solve(start);
    ASSERT_EQ(whole.verdict, Verdict::Winnable);
    ASSERT_GT(whole.positions, 1000u);

    solver::Search sliced(start);
    int slices = 0;
    while (!sliced.Run(97)) {
        ++slices;
        EXPECT_EQ(sliced.GetVerdict(), Verdict::Undecided);
        EXPECT_FALSE(sliced.Finished());
    }
    EXPECT_GT(slices, 10);
    EXPECT_EQ(sliced.GetVerdict(), Verdict::Winnable);
    EXPECT_EQ(sliced.Positions(), whole.positions);
    EXPECT_EQ(sliced.Solution(), whole.steps);
    EXPECT_TRUE(sliced.Run(5));  // a finished search stays finished
}

TEST(SolverSearch, TheBudgetIsACountOfPositions) {
    const Deck deck = Deck::GetRandomDeck(27);  // lost, and shown so only after 600 000 positions
    solver::Result first = solver::SolveDeal(deck, false, ScoreType::Standard, 5000);
    EXPECT_EQ(first.verdict, Verdict::Undecided);
    EXPECT_EQ(first.positions, 5000u);
    EXPECT_TRUE(first.steps.empty());
    solver::Result again = solver::SolveDeal(deck, false, ScoreType::Standard, 5000);
    EXPECT_EQ(again.positions, first.positions);
}

TEST(SolverSearch, ACancelFromAnotherThreadStopsTheSearch) {
    // Undecided even after two million positions: the worker would run for seconds.
    solver::Search search(solver::Position::FromDeck(Deck::GetRandomDeck(20), {}), 50'000'000);
    std::thread worker([&search] { search.Run(); });
    search.Cancel();
    worker.join();
    EXPECT_TRUE(search.Finished());
    EXPECT_TRUE(search.Cancelled());
    EXPECT_EQ(search.GetVerdict(), Verdict::Undecided);
    EXPECT_LT(search.Positions(), 50'000'000u);
}

TEST(SolverSearch, VegasRecyclesAreNeverExceeded) {
    // Generated deals under Vegas scoring: one pass through a draw-one stock, three through a
    // draw-three one. Some are lost that recycling at will wins.
    struct Case {
        int seed;
        bool dealThree;
        Verdict verdict;
    } cases[] = {
        {17, false, Verdict::Impossible}, {18, false, Verdict::Impossible}, {22, false, Verdict::Winnable},
        {25, false, Verdict::Winnable},   {1, true, Verdict::Winnable},     {4, true, Verdict::Winnable},
        {11, true, Verdict::Impossible},  {22, true, Verdict::Winnable},    {40, true, Verdict::Impossible},
    };
    for (const Case& c : cases) {
        const Deck deck = Solitaire::GenerateSolvableDeck(c.seed);
        solver::Result result = solver::SolveDeal(deck, c.dealThree, ScoreType::Vegas, 200'000);
        ASSERT_EQ(result.verdict, c.verdict) << c.seed << " " << c.dealThree;
        if (c.verdict != Verdict::Winnable) {
            EXPECT_EQ(solver::SolveDeal(deck, c.dealThree).verdict, Verdict::Winnable) << c.seed;
            continue;
        }
        EXPECT_LE(Recycles(result.steps), c.dealThree ? 2 : 0) << c.seed;
        EXPECT_TRUE(solver::ReplayDeal(deck, c.dealThree, ScoreType::Vegas, result.steps).Ok()) << c.seed;
    }
}

TEST(SolverSearch, AGameInProgressIsSolvedFromWhereItStands) {
    for (bool dealThree : {false, true}) {
        const Deck deck = Solitaire::GenerateSolvableDeck(8);
        const ScoreType scoring = dealThree ? ScoreType::Vegas : ScoreType::Standard;
        solver::Result fromStart = solver::SolveDeal(deck, dealThree, scoring);
        ASSERT_EQ(fromStart.verdict, Verdict::Winnable);
        ASSERT_GT(fromStart.steps.size(), 60u);
        auto game = Dealt(deck, dealThree, scoring);
        std::vector<solver::Step> opening(fromStart.steps.begin(), fromStart.steps.begin() + 40);
        ASSERT_TRUE(solver::Replay(*game, opening).refusal.empty());

        solver::Result rest = solver::Solve(solver::Position::FromGame(*game));
        ASSERT_EQ(rest.verdict, Verdict::Winnable) << dealThree;
        solver::ReplayReport report = solver::Replay(*game, rest.steps);
        EXPECT_TRUE(report.Ok()) << dealThree << ": " << report.refusal;
    }
}

// The safe cards a search sends home on its own go in the order of the draws they need, so a
// solution plays the card in view before it turns the stock: the hint taken from it is the
// move a player sees, not a run of draws to a card deep in the stock.
TEST(SolverSearch, ASafeCardInViewIsPlayedBeforeTheStockIsTurned) {
    auto game = Dealt(Solitaire::GenerateSolvableDeck(240476246), false, ScoreType::Standard);
    game->DealCardsFromWasteStack();
    const Card waste = game->Waste->FaceUp.back();
    ASSERT_EQ(waste, Card(Suit::Diamonds, Denomination::Ace)) << "the deal's first stock card";

    solver::Result result = solver::Solve(solver::Position::FromGame(*game));
    ASSERT_EQ(result.verdict, Verdict::Winnable);
    const solver::Step& first = result.steps.front();
    EXPECT_EQ(first.kind, solver::Step::Kind::Move);
    EXPECT_EQ(first.card, waste);
    EXPECT_TRUE(first.toFoundation);
    EXPECT_TRUE(solver::Replay(*game, result.steps).Ok());
}

TEST(SolverSearch, FoundationsAreFilledWhereTheGameHasThemAndAcesGoToTheFirstFreeOne) {
    // Hearts already lie on the last foundation; the other suits start the free ones in order.
    Layout layout;
    layout.foundation = {12, 3, 12, 12};
    layout.pileOfSuit = {0, 3, 1, 2};
    layout.up[0] = {C("13:0")};
    layout.up[1] = {C("13:2")};
    layout.up[2] = {C("13:3")};
    layout.stock = {C("13:1"), C("12:1"), C("11:1"), C("10:1"), C("9:1"), C("8:1"), C("7:1"), C("6:1"), C("5:1"), C("4:1")};
    auto game = Lay(layout);
    solver::Result result = solver::Solve(solver::Position::FromGame(*game));
    ASSERT_EQ(result.verdict, Verdict::Winnable);
    for (const solver::Step& step : result.steps) {
        if (step.kind == solver::Step::Kind::Move && step.card.Suit == Suit::Hearts) {
            EXPECT_EQ(step.TargetUid(), "Foundation #3");
        }
    }
    EXPECT_TRUE(solver::Replay(*game, result.steps).Ok());

    // Diamonds lie on foundation 0 and clubs on 2: spades, whose ace comes first, take 1.
    Layout fresh;
    fresh.foundation = {0, 0, 13, 13};
    fresh.pileOfSuit = {-1, -1, 0, 2};
    for (int suit : {1, 0})
        for (int rank = 13; rank >= 1; --rank) fresh.stock.push_back(CardOf(suit, rank));
    auto game2 = Lay(fresh);
    solver::Result played = solver::Solve(solver::Position::FromGame(*game2));
    ASSERT_EQ(played.verdict, Verdict::Winnable);
    std::set<std::string> spades, hearts;
    for (const solver::Step& step : played.steps) {
        if (step.kind != solver::Step::Kind::Move) continue;
        (step.card.Suit == Suit::Spades ? spades : hearts).insert(step.TargetUid());
    }
    EXPECT_EQ(spades, std::set<std::string>{"Foundation #1"});
    EXPECT_EQ(hearts, std::set<std::string>{"Foundation #3"});
    EXPECT_TRUE(solver::Replay(*game2, played.steps).Ok());
}

TEST(SolverSearch, AWonTableNeedsNoSteps) {
    Layout layout;
    layout.foundation = {13, 13, 13, 13};
    solver::Result result = solver::Solve(solver::Position::FromGame(*Lay(layout)));
    EXPECT_EQ(result.verdict, Verdict::Winnable);
    EXPECT_TRUE(result.steps.empty());
    EXPECT_EQ(result.positions, 1u);
}

}  // namespace solitaire

namespace solitaire {

using namespace SolverTables;

// The 9♥ could go home (both black eights are), but the 7♦ over the face-down 6♦ can leave only
// onto a black eight brought back down onto that 9♥ (the 9♦ lies under the 6♦): sending the 9♥
// home without a choice would lose a game that can be won. With the diamonds one higher, the 7♦
// could go home itself, and the 9♥ is safe.
TEST(SolverSearch, ACardIsNotSentHomeWhileTheOtherSuitOfItsColourLagsFourBehind) {
    Layout layout;
    layout.foundation = {8, 8, 5, 8};  // spades, hearts, diamonds, clubs
    layout.down[0] = {C("9:2"), C("6:2")};
    layout.up[0] = {C("7:2")};
    layout.up[1] = {C("10:0"), C("9:1")};
    for (const char* id : {"8:2", "10:2", "11:2", "12:2", "13:2", "10:1", "11:1", "12:1", "13:1", "9:0", "11:0",
                           "12:0", "13:0", "9:3", "10:3", "11:3", "12:3", "13:3"})
        layout.stock.push_back(C(id));
    auto game = Lay(layout);
    const solver::Position position = solver::Position::FromGame(*game);
    solver::Result result = solver::Solve(position);
    ASSERT_EQ(result.verdict, Verdict::Winnable);
    EXPECT_TRUE(solver::Replay(*game, result.steps).Ok());

    EXPECT_FALSE(solver::SafeToFoundation(position, solver::CardOf(1, 9)));
    auto diamondHigher = position.foundation;
    diamondHigher[2] = 6;
    EXPECT_TRUE(solver::SafeToFoundation(diamondHigher, solver::CardOf(1, 9)));
}

}  // namespace solitaire
