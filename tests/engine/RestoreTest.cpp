/*
 * Checks that a game survives being stored and read back, and that records which contradict
 * themselves are refused. The tests share one short played game, turn it into a record, and then
 * either compare the restored game with the live one or spoil a single part of the record and
 * expect an exception. Several tests index into the record by position, so they depend on the
 * exact order of moves in the shared game.
 */
#include <gtest/gtest.h>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

// Leaves exactly two batches in the history: the card move at index 0 and the stock draw at index
// 1. The tests below spoil them by those indexes, so a move added or reordered here changes what
// they damage. The tick comes after the moves because the clock does not run before the first one.
std::unique_ptr<Solitaire> PlayedGame(bool dealThree, const ScoringSetup& scoring = {}) {
    auto game = NewGame(std::make_shared<const Deck>(Deck::GetRandomDeck(5)), dealThree, scoring);
    game->DealCards();
    game->MoveCardOntoStack(C("4:3"), *game->Tableau[1]);  // uncovers a card
    game->DealCardsFromWasteStack();
    game->TickSecond();
    game->Hint();
    return game;
}

}  // namespace

TEST(Restore, RebuildsPilesCountersAndHistory) {
    for (bool dealThree : {false, true}) {
        auto game = PlayedGame(dealThree, Vegas());
        auto restored = Solitaire::Deserialize(StoredRecord(*game));
        EXPECT_EQ(restored->IsDealThree(), dealThree);
        EXPECT_EQ(restored->Waste->DealSize(), dealThree ? 3 : 1);
        // Every pile is compared by name as well as by cards, so piles restored in the wrong order
        // fail even if their contents are right.
        for (int i = 0; i < Solitaire::kStackCount; ++i) {
            EXPECT_EQ(restored->StackAt(i).Uid, game->StackAt(i).Uid);
            EXPECT_EQ(restored->StackAt(i).FaceDown, game->StackAt(i).FaceDown);
            EXPECT_EQ(restored->StackAt(i).FaceUp, game->StackAt(i).FaceUp);
        }
        EXPECT_EQ(restored->scoreType, ScoreType::Vegas);
        EXPECT_EQ(restored->Score, game->Score);
        EXPECT_EQ(restored->MoveCount, 2);
        EXPECT_EQ(restored->SecondsOfGameTime, 1);
        EXPECT_EQ(restored->HintsCount, 1);
        EXPECT_EQ(restored->DeckSeed, 5);
        EXPECT_FALSE(restored->Won);
        ASSERT_EQ(restored->History.size(), 2u);
        EXPECT_EQ(restored->History[0]->Uid(), game->History[0]->Uid());
        // The restored history undoes like the original.
        restored->Undo();
        // The first undo returned the drawn cards; this one takes back the card move and hides the
        // uncovered card again. With both batches undone, the piles must equal a fresh deal of the
        // same deck.
        restored->Undo();
        auto fresh = std::make_unique<Solitaire>(game->Deck);
        fresh->DealCards();
        for (int i = 0; i < Solitaire::kStackCount; ++i) {
            EXPECT_EQ(restored->StackAt(i).FaceDown, fresh->StackAt(i).FaceDown);
            EXPECT_EQ(restored->StackAt(i).FaceUp, fresh->StackAt(i).FaceUp);
        }
    }
}

TEST(Restore, EmptyScoreTypeIsStandard) {
    auto game = PlayedGame(false);
    auto record = StoredRecord(*game);
    record->ScoreType = "";
    EXPECT_EQ(Solitaire::Deserialize(record)->scoreType, ScoreType::Standard);
    // The text "None" has to select a mode of its own instead of falling back to Standard.
    record->ScoreType = "None";
    EXPECT_EQ(Solitaire::Deserialize(record)->scoreType, ScoreType::None);
}

// Each case takes a new game and breaks one thing, so a throw can be traced to that damage. The
// kind of exception is left open here, unlike in the tests further down, which insist on
// std::invalid_argument.
TEST(Restore, DamagedRecordsThrow) {
    const std::vector<std::pair<const char*, std::function<void(GameState::Game&)>>> damage = {
        {"unknown scoring", [](GameState::Game& r) { r.ScoreType = "Golf"; }},
        {"cut deck text", [](GameState::Game& r) { r.Deck = r.Deck.substr(0, 20); }},
        {"malformed deck", [](GameState::Game& r) { r.Deck = "14:0,,2:0"; }},
        {"no waste", [](GameState::Game& r) { r.Stacks.pop_back(); }},
        {"a column missing", [](GameState::Game& r) { r.Stacks.erase(r.Stacks.begin() + 4); }},
        {"unknown card on a pile", [](GameState::Game& r) { r.Stacks[5]->FaceUp = "15:0"; }},
        {"unknown action kind", [](GameState::Game& r) { r.Batches[0]->Actions[0]->Kind = "Teleport"; }},
        {"unknown pile name", [](GameState::Game& r) { r.Batches[0]->Actions[0]->DestinationStack = "Tableau #8"; }},
        {"malformed batch name", [](GameState::Game& r) { r.Batches[1]->Uid = "Batch"; }},
    };
    for (auto& [name, spoil] : damage) {
        auto game = PlayedGame(false);
        auto record = StoredRecord(*game);
        // Deep copy, so the live game's records stay intact.
        auto copy = std::make_shared<GameState::Game>(*record);
        // Copying the game record copies only the pointers in its vectors. Stacks, batches and
        // actions each need their own clone, because the spoilers write through those pointers at
        // all three levels.
        for (auto& s : copy->Stacks) s = std::make_shared<GameState::Stack>(*s);
        for (auto& b : copy->Batches) {
            b = std::make_shared<GameState::Batch>(*b);
            for (auto& a : b->Actions) a = std::make_shared<GameState::Action>(*a);
        }
        spoil(*copy);
        EXPECT_ANY_THROW(Solitaire::Deserialize(copy)) << name;
    }
}

namespace {
// Without a comma, find gives npos and substr returns the whole text, so a list of one card yields
// that card.
std::string FirstCard(const std::string& list) { return list.substr(0, list.find(',')); }
std::string WithoutFirst(const std::string& list) {
    size_t comma = list.find(',');
    return comma == std::string::npos ? std::string() : list.substr(comma + 1);
}
// The deck text with its first `n` cards once more at the end.
std::string DeckWithRepeats(const std::string& deck, int n) {
    // With n = 2, "a,b,c;x" becomes "a,b,c,a,b;x". The text must contain a semicolon, because the
    // last substr throws on npos, and n must not exceed the number of cards, or empty entries are
    // appended.
    size_t semicolon = deck.find(';');
    std::string cards = deck.substr(0, semicolon), extra;
    for (std::string rest = cards; n-- > 0; rest = WithoutFirst(rest)) extra += "," + FirstCard(rest);
    return cards + extra + deck.substr(semicolon);
}
}  // namespace

// These records are well formed card by card; only the set of cards as a whole is wrong. The
// expected message fragment shows which check refused the record, so one check cannot hide the
// absence of another.
TEST(Restore, ATableThatIsNotExactlyOneDeckIsRefused) {
    struct Case {
        const char* name;
        std::function<void(GameState::Game&)> spoil;
        const char* message;
    };
    // Stacks: four foundations, seven columns, then the waste (its face-down half is the stock).
    const std::vector<Case> cases = {
        {"a stock card also in a column",
         [](GameState::Game& r) {
             // The first hidden card of the last column is replaced by the first stock card. The
             // total stays at 52, so only a check for duplicates can notice it.
             r.Stacks[10]->FaceDown = FirstCard(r.Stacks[11]->FaceDown) + "," + WithoutFirst(r.Stacks[10]->FaceDown);
         },
         "twice"},
        {"a card missing", [](GameState::Game& r) { r.Stacks[10]->FaceDown = WithoutFirst(r.Stacks[10]->FaceDown); },
         "51 cards"},
        {"a card too many", [](GameState::Game& r) { r.Stacks[0]->FaceUp = FirstCard(r.Stacks[11]->FaceDown); },
         "53 cards"},
        {"a deck of 60 cards", [](GameState::Game& r) { r.Deck = DeckWithRepeats(r.Deck, 8); }, "60 cards"},
        {"a deck with a card twice",
         [](GameState::Game& r) {
             // The second card overwrites the first, which keeps 52 entries in the deck text while
             // one card is doubled and another is gone.
             std::string second = FirstCard(WithoutFirst(r.Deck));
             r.Deck = second + "," + WithoutFirst(r.Deck);
         },
         "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = PlayedGame(false);
        auto record = StoredRecord(*game);
        // Cloning the stacks is enough here, since the cases write only to stacks and to the deck
        // text, never to batches.
        for (auto& stack : record->Stacks) stack = std::make_shared<GameState::Stack>(*stack);
        c.spoil(*record);
        try {
            Solitaire::Deserialize(record);
            // Reached only when the restore succeeds. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "restored";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// One record is spoiled, repaired and spoiled again. The final restore without an exception proves
// that the two refusals came from the changed fields and not from some other fault in the record.
TEST(Restore, AHistoryThatDoesNotFitThePilesIsRefused) {
    auto game = PlayedGame(false);
    auto record = StoredRecord(*game);
    record->Batches[1]->Actions[0]->FlipCount = 9;  // more than the waste holds
    EXPECT_THROW(Solitaire::Deserialize(record), std::invalid_argument);
    record->Batches[1]->Actions[0]->FlipCount = 1;
    record->Batches[0]->Actions[0]->Card = "13:2";  // a card that never moved there
    EXPECT_THROW(Solitaire::Deserialize(record), std::invalid_argument);
    record->Batches[0]->Actions[0]->Card = "4:3";
    EXPECT_NO_THROW(Solitaire::Deserialize(record));
}

TEST(Restore, LiftsTheBatchCounterAboveTheStoredBatchesOnly) {
    auto game = PlayedGame(false);
    auto record = StoredRecord(*game);
    record->Batches[0]->Uid = "Batch 41";
    record->Batches[1]->Uid = "Batch 42";
    // The counter is shared by all batches, and playing the game above has already advanced it.
    // Resetting it after that play and just before the restore makes the expected numbers exact.
    Batch::SetCounter(0);
    auto restored = Solitaire::Deserialize(record);
    // 41 lifts the counter to 42 and its batch takes 42; 42 then takes 43: the next is 44.
    EXPECT_EQ(Batch().Uid(), "Batch 44");
    // The restored batch keeps its stored name even though creating it used up a newer number.
    EXPECT_EQ(restored->History[1]->Uid(), "Batch 42");
}

}  // namespace solitaire
