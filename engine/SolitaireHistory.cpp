#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"
#include "platform/Saturating.h"

namespace solitaire {

void Solitaire::Undo() {
    if (History.empty()) return;
    std::shared_ptr<Batch> batch = History.back();
    UndoCount = Saturating::Increment(UndoCount);
    batch->Undo();
    TriggerScoreReward(GetReward(RewardCode::Undo));
    TriggerScoreReward(Saturating::Clamp(-int64_t(batch->TotalReward())));
    History.pop_back();
    RedoList.push_back(batch);
    TickMove();
    persistenceManager_->RemoveHistoryEntry(*this, *batch);
    persistenceManager_->SaveRedoList(*this);
    SaveStacksState();
}

std::unique_ptr<Solitaire> Solitaire::MakeShell(bool dealThree, std::shared_ptr<const solitaire::Deck> deck,
                                                std::shared_ptr<GameState::Game> record, bool toWatch) {
    if (dealThree) return std::make_unique<DealThreeSolitaire>(std::move(deck), std::move(record), toWatch);
    return std::make_unique<Solitaire>(std::move(deck), std::move(record), toWatch);
}


std::unique_ptr<Solitaire> Solitaire::Deserialize(std::shared_ptr<GameState::Game> record) {
    if (!record) throw std::invalid_argument("Solitaire::Deserialize: no record");
    auto deck = std::make_shared<const solitaire::Deck>(solitaire::Deck::DeserializeFromString(record->Deck));
    Deck::RequireFullDeck(deck->Cards, "The stored deck");
    auto game = MakeShell(record->Kind != "Solitaire", deck, record, false);

    auto waste = record->WasteStack();
    auto tableau = record->TableauStacks();
    auto foundations = record->FoundationStacks();
    if (!waste) throw std::invalid_argument("The stored game has no waste pile");
    if (tableau.size() != kTableauCount)
        throw std::invalid_argument("The stored game has " + std::to_string(tableau.size()) + " tableau piles, not 7");
    if (foundations.size() != kFoundationCount)
        throw std::invalid_argument("The stored game has " + std::to_string(foundations.size()) +
                                    " foundation piles, not 4");
    game->Waste = Stack::Deserialize(waste, *deck);
    for (int i = 0; i < kTableauCount; ++i) game->Tableau[i] = Stack::Deserialize(tableau[i], *deck);
    for (int i = 0; i < kFoundationCount; ++i) game->Foundations[i] = Stack::Deserialize(foundations[i], *deck);
    game->RefreshIndexes();
    // Every pile keeps the row it was read from, so later saves replace the same rows.
    game->pileRows_[kFoundationCount] = waste;
    for (int i = 0; i < kTableauCount; ++i) game->pileRows_[kFoundationCount + 1 + i] = tableau[i];
    for (int i = 0; i < kFoundationCount; ++i) game->pileRows_[i] = foundations[i];
    std::vector<Card> onTable;
    for (int i = 0; i < kStackCount; ++i) {
        const Stack& pile = game->StackAt(i);
        onTable.insert(onTable.end(), pile.FaceDown.begin(), pile.FaceDown.end());
        onTable.insert(onTable.end(), pile.FaceUp.begin(), pile.FaceUp.end());
    }
    Deck::RequireFullDeck(onTable, "The stored table");

    for (auto& batchRecord : record->Batches) game->History.push_back(Batch::Deserialize(batchRecord, *game));

    game->ReadCounters(*record);

    // A history that cannot be taken back on these piles would fail at the player's undo;
    // such a stored game is refused here, where the caller can deal a new one instead.
    // The trial copy numbers its batches from the shared counter; the counter is put back
    // so that the player's next batch is numbered as if the check had not run.
    const int counter = Batch::Counter();
    try {
        auto copy = game->Clone();
        while (!copy->History.empty()) copy->Undo();
    } catch (const std::exception& e) {
        Batch::SetCounter(counter);
        throw std::invalid_argument(std::string("The stored undo history does not fit the piles: ") + e.what());
    }
    Batch::SetCounter(counter);
    game->RestoreRedoList(*record);
    return game;
}

std::unique_ptr<Solitaire> Solitaire::Clone() {
    // The live record's pile list follows the piles, as it would before being stored.
    RefreshRecordStacks(false);

    // The copy shares the immutable deck; its piles, history and record are its own.
    auto record = std::make_shared<GameState::Game>();
    record->Kind = Entity()->Kind;
    record->Deck = Entity()->Deck;
    auto game = MakeShell(dealThree_, Deck, record, true);
    for (int i = 0; i < kFoundationCount; ++i) game->Foundations[i] = Foundations[i]->CloneStack();
    game->Waste = Waste->CloneStack();
    for (int i = 0; i < kTableauCount; ++i) game->Tableau[i] = Tableau[i]->CloneStack();
    game->RefreshIndexes();

    game->History.reserve(History.size());
    for (auto& batch : History) game->History.push_back(batch->RebindTo(*game));
    game->RedoList.reserve(RedoList.size());
    for (auto& batch : RedoList) game->RedoList.push_back(batch->RebindTo(*game));

    GameState::GameCounters counters;
    WriteCounters(counters);
    game->ReadCounters(counters);
    return game;
}

// The one mapping between the game's counters and its stored row, both ways.
void Solitaire::WriteCounters(GameState::GameCounters& record) const {
    record.FoundationStreak = FoundationStreak;
    record.SecondsOfGameTime = SecondsOfGameTime;
    record.MoveCount = MoveCount;
    record.ScoreType = ToString(scoreType);
    record.Score = Score;
    record.WastePileFlipCount = WastePileFlipCount;
    record.UndoCount = UndoCount;
    record.HintsCount = HintsCount;
}

void Solitaire::ReadCounters(const GameState::GameCounters& record) {
    scoreType = ScoreTypeFromName(record.ScoreType);
    SecondsOfGameTime = record.SecondsOfGameTime;
    FoundationStreak = record.FoundationStreak;
    Score = record.Score;
    WastePileFlipCount = record.WastePileFlipCount;
    MoveCount = record.MoveCount;
    UndoCount = record.UndoCount;
    HintsCount = record.HintsCount;
}

std::vector<std::shared_ptr<GameState::Stack>> Solitaire::StackEntities() {
    std::vector<std::shared_ptr<GameState::Stack>> records;
    records.reserve(kStackCount);
    for (int i = 0; i < kFoundationCount; ++i) records.push_back(PileEntity(i));
    for (int i = 0; i < kTableauCount; ++i) records.push_back(PileEntity(kFoundationCount + 1 + i));
    records.push_back(PileEntity(kFoundationCount));
    return records;
}

}  // namespace solitaire
