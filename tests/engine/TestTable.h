#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"

// Builders of table positions for the engine tests.
namespace solitaire::TestTable {

inline Card C(const char* id) { return Card::FromId(id); }

inline CardList Cards(std::initializer_list<const char*> ids) {
    CardList list;
    for (const char* id : ids) list.push_back(Card::FromId(id));
    return list;
}

inline std::shared_ptr<const Deck> CanonicalDeck() {
    return std::make_shared<const Deck>(Deck::CanonicalCards(), false, 0);
}

// The scoring a new test game is made with.
inline ScoringSetup Scoring(bool vegas = false, bool cumulative = false, int carried = 0) {
    ScoringSetup scoring;
    scoring.VegasScoring = vegas;
    scoring.CumulativeVegasScoring = cumulative;
    scoring.CumulativeScore = carried;
    return scoring;
}
inline ScoringSetup Vegas() { return Scoring(true); }

// A new game on `deck` of either variant.
inline std::unique_ptr<Solitaire> NewGame(std::shared_ptr<const Deck> deck, bool dealThree = false,
                                          const ScoringSetup& scoring = {}) {
    if (dealThree) return std::make_unique<DealThreeSolitaire>(std::move(deck), scoring);
    return std::make_unique<Solitaire>(std::move(deck), scoring);
}

// A game on the canonical deck with every pile emptied, so a test lays out what it needs.
inline std::unique_ptr<Solitaire> EmptyTable(bool dealThree = false, const ScoringSetup& scoring = {}) {
    return NewGame(CanonicalDeck(), dealThree, scoring);
}

// The carried Vegas score as the application keeps it: whatever the game last handed out.
struct CarriedScore {
    int value;
    CarriedScore(Solitaire& game, int start) : value(start) {
        game.OnCumulativeScoreChanged += [this](int score) { value = score; };
    }
};

inline void Lay(Solitaire& game, const char* uid, CardList down, CardList up) {
    Stack& s = game.GetStackById(uid);
    s.FaceDown = std::move(down);
    s.FaceUp = std::move(up);
}

// Every card of the deck that no pile holds goes onto the stock, so positions stay complete.
inline void FillStockWithTheRest(Solitaire& game) {
    for (const Card& c : game.Deck->Cards) {
        bool placed = false;
        for (int i = 0; i < Solitaire::kStackCount; ++i) placed = placed || game.StackAt(i).Contains(c);
        if (!placed) game.Waste->FaceDown.push_back(c);
    }
}

// A full foundation of one suit, ace to top.
inline CardList SuitRun(int suit, int fromRank, int toRank) {
    CardList list;
    auto add = [&](int d) { list.emplace_back(static_cast<Suit>(suit), static_cast<Denomination>(d)); };
    if (fromRank == 14) {
        add(14);
        fromRank = 2;
    }
    for (int d = fromRank; d <= toRank; ++d) add(d);
    return list;
}

// The record a manager would have stored for this game.
inline std::shared_ptr<GameState::Game> StoredRecord(Solitaire& game) {
    auto record = std::make_shared<GameState::Game>();
    record->Kind = game.KindName();
    record->Deck = game.Entity()->Deck;
    game.WriteCounters(*record);
    record->Stacks = game.StackEntities();
    for (auto& batch : game.History) record->Batches.push_back(batch->Entity());
    return record;
}

}  // namespace solitaire::TestTable
