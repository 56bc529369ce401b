/*
 * Checks when the engine offers to finish a game by itself and which actions it plans. Each test
 * lays out a late table, attaches an Offers recorder and then calls CheckAutocomplete, in that
 * order, because the offer arrives through an event. A null offer means that the game cannot be
 * finished automatically; otherwise the list holds the planned actions in playing order.
 */
#include <gtest/gtest.h>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// Every suit on its foundation up to `upTo`, the rest face up in the columns, king lowest.
std::unique_ptr<Solitaire> Endgame(int upTo, bool dealThree = false, const ScoringSetup& scoring = {}) {
    auto game = EmptyTable(dealThree, scoring);
    for (int s = 0; s < 4; ++s) {
        Lay(*game, ("Foundation #" + std::to_string(s)).c_str(), {}, SuitRun(s, 14, upTo));
        CardList column;
        // With `upTo` 10 each column gets king, queen, jack, the jack on top and ready to go. With
        // 13 the loop adds nothing and the columns are empty.
        for (int d = 13; d > upTo; --d) column.emplace_back(static_cast<Suit>(s), static_cast<Denomination>(d));
        Lay(*game, ("Tableau #" + std::to_string(s)).c_str(), {}, column);
    }
    return game;
}

// Records each offer raised, null ones included. The handler keeps `this`, so the recorder must
// neither move nor die while the game can still raise the event.
struct Offers {
    std::vector<std::shared_ptr<const ActionList>> seen;
    explicit Offers(Solitaire& game) {
        game.OnAutocompleteAvailable += [this](std::shared_ptr<const ActionList> o) { seen.push_back(std::move(o)); };
    }
};

}  // namespace

TEST(Autocomplete, NothingWhileAColumnHidesACard) {
    auto game = Endgame(10);
    game->Tableau[5]->FaceDown = Cards({"9:9"});
    Offers offers(*game);
    game->CheckAutocomplete();
    game->MoveCardOntoStack(C("11:0"), *game->Foundations[0]);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(offers.seen.empty());
    for (auto& o : offers.seen) EXPECT_EQ(o, nullptr);
}

TEST(Autocomplete, OffersOneFoundationMovePerCard) {
    auto game = Endgame(10);
    Offers offers(*game);
    game->CheckAutocomplete();
    ASSERT_EQ(offers.seen.size(), 1u);
    ASSERT_TRUE(offers.seen[0]);
    const ActionList& offer = *offers.seen[0];
    // Four suits with jack, queen and king left make 12 moves.
    ASSERT_EQ(offer.size(), 12u);
    for (auto& a : offer) {
        auto* move = dynamic_cast<Move*>(a.get());
        ASSERT_TRUE(move);
        EXPECT_EQ(move->ScoreReward, 10);
        EXPECT_TRUE(game->IsFoundation(move->Destination()));
        EXPECT_EQ(&a->Game(), game.get());  // bound to the real game
    }
    EXPECT_EQ(game->Tableau[0]->FaceUp.size(), 3u);  // nothing was done on the real game

    // Played as the table plays it, it wins the game.
    int won = 0;
    // A counter rather than a flag, so that a win announced twice fails the test.
    game->OnGameWon += [&](std::shared_ptr<Entities::Game>) { ++won; };
    game->SetWatchOnly(true);
    for (auto& a : offer) {
        a->Do();
        game->TickMove();
    }
    game->CheckGameStateChange(true);
    EXPECT_TRUE(game->Won);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(game->MoveCount, 12);
}

TEST(Autocomplete, BlockedCardMeansNoOffer) {
    auto game = Endgame(13);
    // The foundation ends at the nine, but the ten lies under its own suit's jack, which cannot go
    // up before it. Queen and king wait for the same ten, so no foundation move exists.
    Lay(*game, "Foundation #0", {}, SuitRun(0, 14, 9));
    Lay(*game, "Tableau #0", {}, Cards({"10:0", "11:0"}));
    Lay(*game, "Tableau #1", {}, Cards({"13:0"}));
    Lay(*game, "Tableau #2", {}, Cards({"12:0"}));
    Offers offers(*game);
    game->CheckAutocomplete();
    ASSERT_EQ(offers.seen.size(), 1u);
    EXPECT_EQ(offers.seen[0], nullptr);
}

TEST(Autocomplete, PlansDrawsAndRecyclesEvenWhereThePlayerMayNot) {
    auto game = Endgame(13, false, Vegas());  // Vegas, draw one: the player may not recycle
    Lay(*game, "Foundation #0", {}, SuitRun(0, 14, 10));
    // The king is in the stock and the queen tops the waste, covering the needed jack. The plan
    // draws the king, turns the waste over, then draws and plays jack, queen and king in turn:
    // eight actions, each move worth 5 under this scoring.
    Lay(*game, "Waste", Cards({"13:0"}), Cards({"11:0", "12:0"}));
    Offers offers(*game);
    game->CheckAutocomplete();
    ASSERT_EQ(offers.seen.size(), 1u);
    ASSERT_TRUE(offers.seen[0]);
    std::vector<std::string> kinds;
    for (auto& a : *offers.seen[0]) kinds.push_back(std::string(a->KindName()) + " " + std::to_string(a->ScoreReward));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Flip 0", "Rotate 0", "Flip 0", "Move 5", "Flip 0", "Move 5", "Flip 0",
                                               "Move 5"}));
    // The planned turn of the waste must not count on the real game.
    EXPECT_EQ(game->WastePileFlipCount, 0);
}

TEST(Autocomplete, AcesGoToFoundationsInSuitOrder) {
    auto game = EmptyTable();
    for (int s = 0; s < 4; ++s) {
        CardList column;
        for (int d = 13; d >= 2; --d) column.emplace_back(static_cast<Suit>(s), static_cast<Denomination>(d));
        // The ace goes on last, so each column can be played off from the top, ace to king.
        column.emplace_back(static_cast<Suit>(s), Denomination::Ace);
        Lay(*game, ("Tableau #" + std::to_string(s + 2)).c_str(), {}, column);
    }
    Offers offers(*game);
    game->CheckAutocomplete();
    // `at` throws if no offer was raised, instead of reading past the end.
    ASSERT_TRUE(offers.seen.at(0));
    const ActionList& offer = *offers.seen[0];
    ASSERT_EQ(offer.size(), 52u);
    // The suits are taken from 3 down to 0 while the foundations fill from the left, so suit 3
    // lands on Foundation #0. The fifth move starts the next round with that suit's two.
    const char* expected[] = {"14:3>Foundation #0", "14:2>Foundation #1", "14:1>Foundation #2", "14:0>Foundation #3",
                              "2:3>Foundation #0"};
    for (int i = 0; i < 5; ++i) {
        auto* move = dynamic_cast<Move*>(offer[i].get());
        ASSERT_TRUE(move);
        EXPECT_EQ(move->GetCard().Id() + ">" + move->Destination().Uid, expected[i]);
    }
}

}  // namespace solitaire
