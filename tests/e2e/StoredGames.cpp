/*
 * Builds games at chosen points of play, writes them into the database of a data folder, and reads
 * a stored game back. Some tables are made with the engine's own objects; others are written as
 * lists of card identifiers, which StorePiles turns into a record and then into a game. The
 * functions share the single Connection, so each points it at its folder before using the
 * database, and it stays pointed there afterwards. Saving may be scheduled work, so the storing
 * functions wait for it before they return and a program started next finds the whole game.
 */
#include "tests/e2e/StoredGames.h"

#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/GameStateStore.h"
#include "persistence/PersistenceManager.h"
#include "solver/Replay.h"
#include "solver/Search.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace solitaire::e2e {
namespace {

void Store(const std::filesystem::path& dataDir, Solitaire& game) {
    Connection::Instance().SetPersistentDataPath(dataDir.string());
    game.ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    game.SaveGameState();
    game.SaveStacksState();
    Connection::Instance().WaitForScheduledWork();
}

// The piles of a draw-one game as stored: card identifiers joined with ",", bottom first.
struct Pile {
    std::string faceDown, faceUp;
};
struct Piles {
    std::array<Pile, 4> foundations;
    std::array<Pile, 7> tableau;
    Pile waste;  // its face-down cards are the stock
};

// Stores a game in progress made of those piles, as a player's game is stored.
void StorePiles(const std::filesystem::path& dataDir, const Piles& piles) {
    auto record = std::make_shared<GameState::Game>();
    record->Kind = "Solitaire";
    // This deck is not derived from `piles`: the cards on the table come from the stacks added
    // below, whatever order the deck has.
    record->Deck = Deck::GetRandomDeck(7).SerializeToString();
    record->ScoreType = "Standard";
    auto add = [&](const std::string& uid, const Pile& pile) {
        auto stack = std::make_shared<GameState::Stack>();
        stack->Kind = "Stack";
        stack->Uid = uid;
        stack->FaceDown = pile.faceDown;
        stack->FaceUp = pile.faceUp;
        record->Stacks.push_back(stack);
    };
    for (int i = 0; i < 4; ++i) add(fmt::format("Foundation #{}", i), piles.foundations[i]);
    for (int i = 0; i < 7; ++i) add(fmt::format("Tableau #{}", i), piles.tableau[i]);
    add("Waste", piles.waste);
    // The record becomes a game in the same way as in ReadStoredGame, so Store can save it like
    // one that was played.
    auto game = Solitaire::Deserialize(record);
    Store(dataDir, *game);
}

}  // namespace

// The caller owns the game; null means that the folder's database gave no last game.
std::unique_ptr<Solitaire> ReadStoredGame(const std::filesystem::path& dataDir) {
    Connection::Instance().SetPersistentDataPath(dataDir.string());
    auto record = GameStateStore::GetLastGame();
    return record ? Solitaire::Deserialize(record) : nullptr;
}

void StoreWinnableDeal(const std::filesystem::path& dataDir, int seed) {
    auto deck = std::make_shared<Deck>(Solitaire::GenerateSolvableDeck(seed));
    Solitaire game(deck);
    game.DealCards();
    Store(dataDir, game);
}

void StoreKingsLeft(const std::filesystem::path& dataDir) {
    Piles piles;
    // Every {0} takes the same suit, so suit 1 gives "14:1,2:1" and so on up to "12:1", with the
    // ace written as 14. That is 48 cards, and the four kings make 52.
    for (int suit = 0; suit < 4; ++suit)
        piles.foundations[suit].faceUp =
            fmt::format("14:{0},2:{0},3:{0},4:{0},5:{0},6:{0},7:{0},8:{0},9:{0},10:{0},11:{0},12:{0}", suit);
    for (int column = 0; column < 4; ++column) piles.tableau[column].faceUp = fmt::format("13:{}", column);
    StorePiles(dataDir, piles);
}

void StoreLongestColumn(const std::filesystem::path& dataDir) {
    // King to ace, black and red in turn.
    std::vector<Card> run;
    const Suit suits[] = {Suit::Spades, Suit::Hearts, Suit::Clubs, Suit::Diamonds};
    // `d` counts the rank down while `k` turns the suits: king of spades, queen of hearts, jack of
    // clubs, ten of diamonds, then nine of spades. Rank 1 needs its own case because an ace's
    // identifier starts with 14, not 1.
    for (int d = 13, k = 0; d >= 1; --d, ++k)
        run.emplace_back(suits[k % 4], d == 1 ? Denomination::Ace : static_cast<Denomination>(d));
    std::vector<Card> rest;
    for (const Card& c : Deck::CanonicalCards())
        if (std::find(run.begin(), run.end(), c) == run.end()) rest.push_back(c);
    auto ids = [](std::vector<Card>::const_iterator from, std::vector<Card>::const_iterator to) {
        std::string text;
        for (auto it = from; it != to; ++it) text += (text.empty() ? "" : ",") + it->Id();
        return text;
    };
    Piles piles;
    auto next = rest.cbegin();
    // `next` moves through the 39 cards outside the run, so none is dealt twice. Column 2, for
    // example, takes two face down and one up. The columns use 21 face down and 6 face up, which
    // leaves 12 for the stock.
    for (int column = 0; column < 7; ++column) {
        piles.tableau[column].faceDown = ids(next, next + column);
        next += column;
        if (column < 6) {
            piles.tableau[column].faceUp = ids(next, next + 1);
            ++next;
        } else {
            piles.tableau[column].faceUp = ids(run.cbegin(), run.cend());
        }
    }
    piles.waste.faceDown = ids(next, rest.cend());
    StorePiles(dataDir, piles);
}

void StoreAceOverFive(const std::filesystem::path& dataDir) {
    auto deck = std::make_shared<Deck>(Deck::GetRandomDeck(7));
    Solitaire game(deck);
    const Card ace = Card::FromId("14:3"), five = Card::FromId("5:0"), six = Card::FromId("6:2");
    game.Tableau[0]->FaceDown = {five};
    game.Tableau[0]->FaceUp = {ace};
    game.Tableau[1]->FaceUp = {six};
    // The other 49 cards; skipping the three placed above keeps each card on the table once.
    for (const Card& card : deck->Cards)
        if (card != ace && card != five && card != six) game.Waste->FaceDown.push_back(card);
    Store(dataDir, game);
}

void StoreOneDrawFromLosing(const std::filesystem::path& dataDir) {
    auto deck = std::make_shared<Deck>(Deck::GetRandomDeck(1));
    Solitaire game(deck, ScoringSetup{true, false, 0});
    game.DealCards();
    // Stored from the deal on, so that every step goes into the stored history.
    Connection::Instance().SetPersistentDataPath(dataDir.string());
    // Store would attach the manager only after the steps were played, so this function does its
    // work itself, in another order.
    game.ReplacePersistenceManager(std::make_shared<PersistenceManager>());
    solver::Result opening = solver::Solve(solver::Position::FromGame(game));
    // A solution that is too short must stop here, since the resize below would fill it up with
    // default steps.
    if (opening.verdict != solver::Verdict::Winnable || opening.steps.size() < kStepsBeforeTheLosingDraw)
        throw std::runtime_error("random deal 1 is no longer winnable in Vegas draw one");
    opening.steps.resize(kStepsBeforeTheLosingDraw);
    if (!solver::Replay(game, opening.steps).refusal.empty()) throw std::runtime_error("the solution does not replay");
    game.SaveGameState();
    game.SaveStacksState();
    Connection::Instance().WaitForScheduledWork();
}

}  // namespace solitaire::e2e
