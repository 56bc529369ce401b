/*
 * Plays single moves, draws, recycles and undos on small hand-laid tables and checks the piles,
 * score, counters, events and saving calls that follow. A move or draw runs as a batch of actions
 * that lands at the end of History, and Undo takes the last batch back, its actions in reverse
 * order. Cards are written as rank and suit, so 14:1 is the ace of hearts, and card lists run from
 * the bottom card to the top.
 */
#include <gtest/gtest.h>

#include "RecordingManager.h"
#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// Column 0: a hidden 9 of spades under the 5 of hearts; column 1: the 6 of clubs.
std::unique_ptr<Solitaire> UncoverPosition(bool dealThree = false) {
    // The red five fits the black six, and lifting it leaves column 0 with nothing but a hidden
    // card, which is what forces the flip.
    auto game = EmptyTable(dealThree);
    Lay(*game, "Tableau #0", Cards({"9:0"}), Cards({"5:1"}));
    Lay(*game, "Tableau #1", Cards({"10:2"}), Cards({"6:3"}));
    FillStockWithTheRest(*game);
    return game;
}

}  // namespace

TEST(PlayerMove, UncoveringAHiddenCardFlipsItInTheSameBatch) {
    auto game = UncoverPosition();
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    std::vector<std::string> events;
    game->OnCardMoved += [&](const Card& c, Stack& to, Stack& from) { events.push_back("moved " + c.Id() + " " + from.Uid + ">" + to.Uid); };
    game->OnCardFlipped += [&](Stack& s, int n) { events.push_back("flipped " + s.Uid + " " + std::to_string(n)); };
    game->OnGameScoreChanged += [&](int s) { events.push_back("score " + std::to_string(s)); };
    game->OnMoveCountChanged += [&](int m) { events.push_back("moves " + std::to_string(m)); };
    // Emptied here so that the list holds the calls of the move alone, not those of attaching the
    // manager.
    manager->calls.clear();

    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);

    EXPECT_EQ(game->Tableau[0]->FaceUp, Cards({"9:0"}));
    EXPECT_EQ(game->Tableau[1]->FaceUp, Cards({"6:3", "5:1"}));
    ASSERT_EQ(game->History.size(), 1u);
    ASSERT_EQ(game->History[0]->Actions.size(), 2u);
    // The reward for uncovering sits on the flip, not on the move, so whoever takes back the flip
    // finds its 5 points there.
    EXPECT_EQ(game->History[0]->Actions[1]->ScoreReward, 5);  // code 6, Standard
    EXPECT_EQ(game->Score, 5);
    EXPECT_EQ(game->MoveCount, 1);
    // The score is announced after each action, the move count once at the end of the batch: the
    // move leaves 0, the flip makes it 5, then the counter goes to 1.
    EXPECT_EQ(events, (std::vector<std::string>{"moved 5:1 Tableau #0>Tableau #1", "score 0", "flipped Tableau #0 1",
                                                "score 5", "moves 1"}));
    EXPECT_EQ(manager->Count("AddHistoryEntry"), 1);
    // The piles are saved last, after the history entry has been added.
    EXPECT_EQ(manager->calls.back(), "SaveStacksState");
}

TEST(PlayerMove, RewardsByKindOfMove) {
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"14:1"}));
    // The ace lies on top and has to leave first; only then is the king the card the waste can
    // give.
    Lay(*game, "Waste", {}, Cards({"13:0", "14:0"}));
    Lay(*game, "Foundation #2", {}, SuitRun(2, 14, 5));
    // Two black sixes let the red five come down from the foundation and then change columns, so
    // the two rewards are seen apart.
    Lay(*game, "Tableau #2", {}, Cards({"6:0"}));
    Lay(*game, "Tableau #3", {}, Cards({"6:3"}));
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);  // column to foundation: +10
    EXPECT_EQ(game->Score, 10);
    game->MoveCardOntoStack(C("14:0"), *game->Foundations[1]);  // waste to foundation: +10
    EXPECT_EQ(game->Score, 20);
    game->MoveCardOntoStack(C("13:0"), *game->Tableau[1]);  // waste to column: +5
    EXPECT_EQ(game->Score, 25);
    // The score stands at 25, so the whole 15 comes off without touching the floor at 0 and leaves
    // 10.
    game->MoveCardOntoStack(C("5:2"), *game->Tableau[2]);  // foundation to column: -15, no flip
    EXPECT_EQ(game->Score, 10);
    EXPECT_EQ(game->History.back()->Actions.size(), 1u);
    game->MoveCardOntoStack(C("5:2"), *game->Tableau[3]);  // column to column: nothing
    EXPECT_EQ(game->Score, 10);
}

TEST(PlayerMove, FoundationStreak) {
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"2:1", "14:1"}));
    Lay(*game, "Tableau #1", {}, Cards({"13:0"}));
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    game->MoveCardOntoStack(C("2:1"), *game->Foundations[0]);
    EXPECT_EQ(game->FoundationStreak, 2);
    game->Undo();  // the two goes back from the foundation
    // An undo ends the streak instead of stepping it back from 2 to 1, so the next foundation card
    // starts again at 1. A move between columns ends it as well.
    EXPECT_EQ(game->FoundationStreak, 0);
    game->MoveCardOntoStack(C("2:1"), *game->Foundations[0]);
    EXPECT_EQ(game->FoundationStreak, 1);
    game->MoveCardOntoStack(C("13:0"), *game->Tableau[2]);
    EXPECT_EQ(game->FoundationStreak, 0);
}

TEST(Undo, TakesBackAMoveWithItsFlip) {
    auto game = UncoverPosition();
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);
    // Read before the undo, because the batch is gone from History afterwards.
    std::string uid = game->History[0]->Uid();
    std::vector<std::string> events;
    game->OnCardMoved += [&](const Card& c, Stack& to, Stack&) { events.push_back("moved " + c.Id() + " " + to.Uid); };
    game->OnCardUnFlipped += [&](Stack& s, int n) { events.push_back("unflipped " + s.Uid + " " + std::to_string(n)); };

    game->Undo();

    // The flip goes back first: the nine has to be face down again before the five is laid on it.
    EXPECT_EQ(events, (std::vector<std::string>{"unflipped Tableau #0 1", "moved 5:1 Tableau #0"}));
    EXPECT_EQ(game->Tableau[0]->FaceDown, Cards({"9:0"}));
    EXPECT_EQ(game->Tableau[0]->FaceUp, Cards({"5:1"}));
    EXPECT_EQ(game->Tableau[1]->FaceUp, Cards({"6:3"}));
    EXPECT_EQ(game->Score, 0);  // 15 earned, 2 for the undo, clamped at 0
    // The undo counts as a move of its own, so the counter rises to 2 instead of returning to 0.
    EXPECT_EQ(game->MoveCount, 2);
    EXPECT_EQ(game->UndoCount, 1);
    EXPECT_TRUE(game->History.empty());
    EXPECT_EQ(manager->Count("RemoveHistoryEntry " + uid), 1);
    EXPECT_EQ(manager->calls.back(), "SaveStacksState");

    manager->calls.clear();
    game->Undo();  // nothing left: nothing happens
    EXPECT_EQ(game->UndoCount, 1);
    EXPECT_TRUE(manager->calls.empty());
}

TEST(Undo, UndoCostAndRewardsAreSettledPerBatch) {
    auto game = EmptyTable();
    Lay(*game, "Tableau #0", {}, Cards({"14:1"}));
    Lay(*game, "Tableau #1", {}, Cards({"13:1"}));
    // Starting at 40 keeps the floor at 0 out of play: 40 + 10 = 50 for the ace, then 50 - 10 - 2
    // = 38, so both the returned reward and the price of the undo show.
    game->Score = 40;
    game->MoveCardOntoStack(C("14:1"), *game->Foundations[0]);
    EXPECT_EQ(game->Score, 50);
    game->Undo();
    EXPECT_EQ(game->Score, 38);
}

TEST(Undo, DrawAndRecycle) {
    auto game = EmptyTable();
    // The last card listed is the top of the face-down pile, so the four is drawn first.
    Lay(*game, "Waste", Cards({"2:0", "3:0", "4:0"}), {});
    game->DealCardsFromWasteStack();
    EXPECT_EQ(game->Waste->FaceUp, Cards({"4:0"}));
    game->Undo();
    EXPECT_EQ(game->Waste->FaceDown, Cards({"2:0", "3:0", "4:0"}));
    for (int i = 0; i < 3; ++i) game->DealCardsFromWasteStack();
    CardList waste = game->Waste->FaceUp;
    // High enough for the recycle's 100 to be taken in full, which a floor at 0 would otherwise
    // hide.
    int score = game->Score = 500;
    ASSERT_TRUE(game->RotateWasteStack());
    EXPECT_EQ(game->Score, score - 100);
    EXPECT_EQ(game->WastePileFlipCount, 1);
    game->Undo();
    EXPECT_EQ(game->Waste->FaceUp, waste);
    EXPECT_TRUE(game->Waste->FaceDown.empty());
    // The undo gives the 100 back and charges its own 2: 500 - 100 + 100 - 2 = 498.
    EXPECT_EQ(game->Score, score - 2);
    // The pass stays counted after the undo, so undoing a recycle does not win back a free pass.
    EXPECT_EQ(game->WastePileFlipCount, 1);
}

TEST(Undo, DrawThreeFlipOfTwoCards) {
    auto game = EmptyTable(true);
    Lay(*game, "Waste", Cards({"2:0", "3:0"}), Cards({"9:1"}));
    game->DealCardsFromWasteStack();
    // Draw three takes what is left when fewer than three cards remain; they turn one by one, so
    // the three lands first and the two ends on top.
    EXPECT_EQ(game->Waste->FaceUp, Cards({"9:1", "3:0", "2:0"}));
    auto record = game->History.back()->Entity();
    ASSERT_EQ(record->Actions.size(), 1u);
    EXPECT_EQ(record->Actions[0]->Kind, "Flip");
    // The record keeps the number of cards really turned. Undo relies on it: with 3 instead of 2
    // the nine of hearts, face up before the draw, would go back as well.
    EXPECT_EQ(record->Actions[0]->FlipCount, 2);
    EXPECT_EQ(record->Actions[0]->SourceStack, "Waste");
    game->Undo();
    EXPECT_EQ(game->Waste->FaceDown, Cards({"2:0", "3:0"}));
    EXPECT_EQ(game->Waste->FaceUp, Cards({"9:1"}));
}

TEST(Batch, NumbersComeFromOneSharedCounter) {
    auto game = EmptyTable();
    Batch first;
    Batch second;
    // The counter holds the next free number, so the batch made last has the one below it.
    EXPECT_EQ(second.Uid(), "Batch " + std::to_string(Batch::Counter() - 1));
    EXPECT_NE(first.Uid(), second.Uid());

    // Set well below 41, so that the restored batch has to lift the counter; without the lift, new
    // batches would count up from 3 and in time repeat a stored uid.
    Batch::SetCounter(3);
    auto record = std::make_shared<GameState::Batch>();
    record->Uid = "Batch 41";
    auto restored = Batch::Deserialize(record, *game);
    EXPECT_EQ(restored->Uid(), "Batch 41");
    EXPECT_EQ(Batch().Uid(), "Batch 43");  // lifted to 42, which the restored batch took

    record->Uid = "Batch forty";
    EXPECT_THROW(Batch::Deserialize(record, *game), std::invalid_argument);
    record->Uid = "";
    EXPECT_THROW(Batch::Deserialize(record, *game), std::invalid_argument);
}

TEST(Actions, RecordsRoundTripAndBadRecordsThrow) {
    auto game = UncoverPosition();
    game->MoveCardOntoStack(C("5:1"), *game->Tableau[1]);
    auto record = game->History[0]->Entity();
    ASSERT_EQ(record->Actions.size(), 2u);
    const GameState::Action& move = *record->Actions[0];
    EXPECT_EQ(move.Kind, "Move");
    EXPECT_EQ(move.Card, "5:1");
    EXPECT_EQ(move.SourceStack, "Tableau #0");
    EXPECT_EQ(move.DestinationStack, "Tableau #1");
    EXPECT_EQ(record->Actions[1]->Kind, "Flip");
    EXPECT_EQ(record->Actions[1]->ScoreReward, 5);

    // The rebuilt action finds its piles by uid in the given game, which is why the checks below
    // compare addresses and not just contents.
    auto rebuilt = Action::Deserialize(record->Actions[0], *game);
    auto* asMove = dynamic_cast<Move*>(rebuilt.get());
    ASSERT_NE(asMove, nullptr);
    EXPECT_EQ(asMove->GetCard(), C("5:1"));
    EXPECT_EQ(asMove->Source(), game->Tableau[0].get());
    EXPECT_EQ(&asMove->Destination(), game->Tableau[1].get());
    // The text names the destination's top card at the time of asking. The move has been played,
    // so that card is the five itself.
    EXPECT_EQ(asMove->ToString(), "Move: (Five of Hearts) to (Five of Hearts)");

    const struct {
        const char* kind;
        const char* card;
        const char* source;
        const char* destination;
    } bad[] = {
        {"Shuffle", "", "Waste", ""},
        {"Move", "99:0", "Tableau #0", "Tableau #1"},
        {"Move", "5:1", "Tableau #9", "Tableau #1"},
        {"Move", "5:1", "Tableau #0", ""},
        {"Flip", "", "Nowhere", ""},
        {"Rotate", "", "", ""},
    };
    // The rows fail for different reasons, such as an unknown kind, an impossible rank or a pile
    // the table does not have. The kind of exception is left open; what counts is that no
    // half-built action comes back.
    for (const auto& b : bad) {
        auto r = std::make_shared<GameState::Action>();
        r->Kind = b.kind;
        r->Card = b.card;
        r->SourceStack = b.source;
        r->DestinationStack = b.destination;
        EXPECT_ANY_THROW(Action::Deserialize(r, *game)) << b.kind << " " << b.card << " " << b.source;
    }
}

TEST(Actions, TextForms) {
    auto game = EmptyTable(true);
    Lay(*game, "Waste", Cards({"2:0", "3:0", "4:0"}), {});
    Flip flip(*game, *game->Waste);
    // How many cards turn is settled by Do, so the text has no number before it runs.
    EXPECT_EQ(flip.ToString(), "Flip: Waste");
    flip.Do();
    EXPECT_EQ(flip.ToString(), "Flip: Waste 3 times");
    Move move(*game, C("13:0"), *game->Tableau[0]);
    EXPECT_EQ(move.ToString(), "Move: (King of Spades) to Empty stack");
}

TEST(Clone, IsAPrivateCopy) {
    auto game = UncoverPosition();
    auto manager = std::make_shared<RecordingManager>();
    game->ReplacePersistenceManager(manager);
    game->DealCardsFromWasteStack();
    int events = 0;
    game->OnCardMoved += [&](const Card&, Stack&, Stack&) { ++events; };
    // From here on the manager and the move handler may hear nothing, since what follows is played
    // on the copy.
    manager->calls.clear();

    auto copy = game->Clone();
    EXPECT_TRUE(copy->WatchOnly());
    EXPECT_EQ(copy->History.size(), 1u);
    EXPECT_EQ(copy->History[0]->Uid(), game->History[0]->Uid());
    copy->MoveCardOntoStack(C("5:1"), *copy->Tableau[1]);
    EXPECT_EQ(copy->History.size(), 1u);  // watch-only: the history does not grow
    // The copied move left no batch behind, so the last entry is still the draw made before
    // cloning.
    copy->Undo();                          // takes back the copied draw
    EXPECT_EQ(copy->Waste->FaceUp.size(), 0u);

    EXPECT_EQ(game->Tableau[0]->FaceUp, Cards({"5:1"}));
    EXPECT_EQ(game->History.size(), 1u);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(manager->calls.empty());
    // The five stays on column 1 of the copy: its move was never in the history, so the undo could
    // not reach it.
    EXPECT_EQ(copy->Tableau[1]->FaceUp, Cards({"6:3", "5:1"}));
}

}  // namespace solitaire
