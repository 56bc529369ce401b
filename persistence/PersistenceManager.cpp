#include "persistence/PersistenceManager.h"

#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/DailyLinks.h"
#include "persistence/GameRecords.h"
#include "persistence/GameStateStore.h"
#include "persistence/Preferences.h"
#include "persistence/RowIds.h"
#include "persistence/SqlBinding.h"
#include "platform/Log.h"
#include "platform/Saturating.h"

#include <algorithm>

namespace solitaire {

namespace {
GameState::Batch DeepCopy(const GameState::Batch& batch) {
    GameState::Batch copy;
    copy.Id = batch.Id;
    copy.Uid = batch.Uid;
    copy.GameId = batch.GameId;
    for (const auto& action : batch.Actions) copy.Actions.push_back(std::make_shared<GameState::Action>(*action));
    return copy;
}
}  // namespace

// The game row's values; the two long texts are shared, not copied, on every save.
struct PersistenceManager::GameRow {
    int64_t Id = 0;
    std::shared_ptr<const std::string> Kind, Deck;
    GameState::GameCounters Counters;
    std::vector<std::shared_ptr<GameState::Batch>> Redo;  // copies no one changes any more

    void Save() const {
        GameState::Game row;
        static_cast<GameState::GameCounters&>(row) = Counters;
        row.Id = Id;
        row.Kind = *Kind;
        row.Deck = *Deck;
        row.RedoBatches = Redo;
        GameStateStore::Save(row);
    }
};

// What one step writes, in this order: the game row (its latest values), the history changes
// in the order they were made, the changed piles, then the end of the game.
struct PersistenceManager::Step {
    std::optional<GameRow> row;
    std::vector<std::pair<bool /*add*/, GameState::Batch>> history;
    std::vector<GameState::Stack> stacks;
    std::optional<Entities::Game> finishedRecord;
    bool removeStoredGame = false;

    // Only the finished-game record, for a game that is not stored.
    void KeepStoredGame() {
        row.reset();
        history.clear();
        stacks.clear();
        removeStoredGame = false;
    }

    void Run() {
        if (row) row->Save();
        for (auto& [add, batch] : history) {
            if (add) GameStateStore::Save(batch);
            else GameStateStore::Destroy(batch);
        }
        for (auto& stack : stacks) GameStateStore::Save(stack);
        if (finishedRecord) GameRecords::Save(*finishedRecord);
        if (removeStoredGame) GameStateStore::DeleteAllRows();
    }
};

// A step still open here never reached its last call; queueing it now could land after the
// next game's clean-up, so it is dropped.
PersistenceManager::PersistenceManager() : keepsStoredGame_(GameStateStore::StoredGameKept()) {}
PersistenceManager::~PersistenceManager() = default;

PersistenceManager::Step& PersistenceManager::OpenStep() {
    if (!step_) step_ = std::make_unique<Step>();
    return *step_;
}

void PersistenceManager::QueueStep() {
    if (!step_) return;
    std::shared_ptr<Step> step(std::move(step_));
    if (keepsStoredGame_) {
        step->KeepStoredGame();
        if (!step->finishedRecord) return;
    }
    Connection::Instance().Schedule([step] { step->Run(); });
}

PersistenceManager::Fingerprint PersistenceManager::PilesOf(const Solitaire& game) {
    Fingerprint sizes{};
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        const Stack& stack = game.StackAt(i);
        sizes[2 * i] = uint16_t(stack.FaceDown.size());
        sizes[2 * i + 1] = uint16_t(stack.FaceUp.size());
    }
    return sizes;
}

void PersistenceManager::EnsureGameId(Solitaire& game) {
    auto& record = *game.Entity();
    if (record.Id == 0) record.Id = RowIds::Next(RowIds::Table::GameStateGame);
}

void PersistenceManager::CopyRow(const GameState::Game& record) {
    if (!kind_ || *kind_ != record.Kind) kind_ = std::make_shared<const std::string>(record.Kind);
    if (!deck_ || *deck_ != record.Deck) deck_ = std::make_shared<const std::string>(record.Deck);
    auto& row = OpenStep().row;
    if (!row) row.emplace();
    row->Id = record.Id;
    row->Kind = kind_;
    row->Deck = deck_;
    row->Counters = record;  // the counters part of the record
    row->Redo = redo_;
    rowQueued_ = true;
}

void PersistenceManager::SaveGameState(Solitaire& game) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    game.WriteCounters(record);
    // A save that comes while the piles are as last stored, and outside a step, is a tick of
    // the clock (or a hint): it stands alone. Inside a step, the piles have always changed
    // before the step's first save.
    bool standsAlone = !step_ && stacksPublished_ && PilesOf(game) == publishedPiles_;
    CopyRow(record);
    if (standsAlone) QueueStep();
}

uint64_t PersistenceManager::CardsOf(const Stack& pile) {
    // FNV-1a over the cards in list order, face-down first: a pile that hashes as before holds
    // the same cards and needs neither a new text form nor a new row.
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (const Card& card : pile.FaceDown) mix(uint64_t(card.Suit) * 32 + uint64_t(card.Denomination));
    mix(0xFFFF);
    for (const Card& card : pile.FaceUp) mix(uint64_t(card.Suit) * 32 + uint64_t(card.Denomination));
    return hash;
}

void PersistenceManager::SaveStacksState(Solitaire& game) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    // Foundations 0-3, columns 0-6, the waste, by their place in the game's StackAt order.
    std::array<int, Solitaire::kStackCount> piles{};
    size_t n = 0;
    for (int i = 0; i < Solitaire::kFoundationCount; ++i) piles[n++] = i;
    for (int i = 0; i < Solitaire::kTableauCount; ++i) piles[n++] = Solitaire::kFoundationCount + 1 + i;
    piles[n++] = Solitaire::kFoundationCount;

    // The rows below refer to the game row: it goes first if it was never written.
    if (!rowQueued_) CopyRow(record);
    auto& step = OpenStep();
    record.Stacks.clear();
    for (size_t i = 0; i < piles.size(); ++i) {
        Stack& pile = game.StackAt(piles[i]);
        uint64_t cards = CardsOf(pile);
        const auto& current = game.PileRecord(piles[i]);
        bool isNew = current->Id == 0 || current->GameId != record.Id || current->Uid != pile.Uid;
        if (!isNew && stacksPublished_ && writtenPiles_[i] == cards) {
            record.Stacks.push_back(current);  // already holds these cards' texts
            continue;
        }
        auto stack = game.PileEntity(piles[i]);
        if (stack->Id == 0) stack->Id = RowIds::Next(RowIds::Table::GameStateStack);
        stack->GameId = record.Id;
        writtenPiles_[i] = cards;
        step.stacks.push_back(*stack);
        record.Stacks.push_back(std::move(stack));
    }
    stacksPublished_ = true;
    publishedPiles_ = PilesOf(game);
    // The move that completes the foundations is written together with the win that follows
    // it in the same step, so a finished table is never stored without its record.
    size_t onFoundations = 0;
    for (auto& pile : game.Foundations) onFoundations += pile->FaceUp.size() + pile->FaceDown.size();
    if (onFoundations >= 52 && !game.Won) return;
    QueueStep();
}

void PersistenceManager::AddHistoryEntry(Solitaire& game, Batch& batch) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    if (!rowQueued_) CopyRow(record);
    auto batchRecord = batch.Entity();
    if (batchRecord->Id == 0) batchRecord->Id = RowIds::Next(RowIds::Table::GameStateBatch);
    batchRecord->GameId = record.Id;
    for (auto& action : batchRecord->Actions) {
        if (action->Id == 0) action->Id = RowIds::Next(RowIds::Table::GameStateAction);
        action->BatchId = batchRecord->Id;
    }
    OpenStep().history.emplace_back(true, DeepCopy(*batchRecord));
    record.Batches.push_back(std::move(batchRecord));
}

void PersistenceManager::RemoveHistoryEntry(Solitaire& game, Batch& batch) {
    if (finished_) return;
    auto& record = *game.Entity();
    auto batchRecord = batch.Entity();
    OpenStep().history.emplace_back(false, DeepCopy(*batchRecord));
    auto& batches = record.Batches;
    batches.erase(std::remove(batches.begin(), batches.end(), batchRecord), batches.end());
    // Its rows are gone: should the step be redone, it is written anew, under new Ids.
    batchRecord->Id = batchRecord->GameId = 0;
    for (auto& action : batchRecord->Actions) action->Id = action->BatchId = 0;
}

void PersistenceManager::SaveRedoList(Solitaire& game) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    record.RedoBatches.clear();
    redo_.clear();
    for (auto& batch : game.RedoList) {
        auto batchRecord = batch->Entity();
        record.RedoBatches.push_back(batchRecord);
        redo_.push_back(std::make_shared<GameState::Batch>(DeepCopy(*batchRecord)));
    }
    CopyRow(record);
}

std::shared_ptr<Entities::Game> PersistenceManager::BuildRecord(Solitaire& game, bool won) {
    std::string kind = game.KindName();
    std::shared_ptr<Entities::Game> previous;
    try {
        Connection::WaitLimit limit(std::chrono::milliseconds(100));  // the frame waits for this read
        previous = GameRecords::LatestByKind(kind);
    } catch (const std::exception& e) {
        // The record is still made and queued; its streaks start again from this game.
        Logger::Error(LogGroups::Gameplay, std::string("Manager: the last finished game cannot be read: ") + e.what());
    }
    auto record = std::make_shared<Entities::Game>();
    record->FinishedAt = DateTime::Now();
    record->GameId = game.Entity()->Id;
    record->Kind = kind;
    record->Duration = game.SecondsOfGameTime;
    record->Moves = game.MoveCount;
    record->Undos = game.UndoCount;
    record->Hints = game.HintsCount;
    record->DeckSeed = game.DeckSeed;
    record->DeckIsWinnable = game.DeckIsWinnable;
    record->Score = game.Score;
    record->Won = won;
    if (won) {
        record->WinStreak = previous ? Saturating::Increment(previous->WinStreak) : 1;
        record->LoseStreak = 0;
    } else {
        record->WinStreak = 0;
        record->LoseStreak = previous ? Saturating::Increment(previous->LoseStreak) : 1;
    }
    return record;
}

void PersistenceManager::UpdateDailyCounters(int64_t gameId) {
    try {
        // A link still queued is waited for, but not for longer than a locked database would
        // make any read wait.
        if (DailyLinks::IsPending(gameId)) Connection::Instance().WaitForScheduledWork(Connection::Instance().BusyTimeout());
        auto& s = Connection::Instance().Prepared(
            "SELECT ChallengeDate FROM DailyChallenge WHERE GameId = ? ORDER BY Id LIMIT 1");
        std::string dateText;
        {
            SqlBinding::ResetAtExit resetAtExit(s);
            s.bind(1, gameId);
            if (!s.executeStep()) return;
            dateText = s.getColumn(0).isNull() ? "" : s.getColumn(0).getString();
        }
        auto& preferences = Preferences::Instance();
        preferences.SetDailyCount(Saturating::Increment(preferences.DailyCount()));
        // The challenge date is the local calendar day written as "yyyy-MM-dd 00:00:00".
        auto date = DateTime::ParseIsoDate(dateText.substr(0, 10));
        if (date && *date == DateTime::LocalDate(DateTime::Now())) preferences.SetDailyStreak(Saturating::Increment(preferences.DailyStreak()));
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::Gameplay, std::string("Manager::OnGameWon: ") + e.what());
    }
}

std::shared_ptr<Entities::Game> PersistenceManager::OnGameWon(Solitaire& game) {
    if (finished_) return nullptr;  // the win is recorded once
    EnsureGameId(game);
    auto record = BuildRecord(game, true);
    record->Id = RowIds::Next(RowIds::Table::Game);
    UpdateDailyCounters(record->GameId);
    GameRecords::RememberQueued(record);
    auto& step = OpenStep();
    step.finishedRecord = *record;
    step.removeStoredGame = true;
    QueueStep();
    finished_ = true;
    return record;
}

std::shared_ptr<Entities::Game> PersistenceManager::OnGameLost(Solitaire& game) {
    if (finished_) return nullptr;
    auto record = BuildRecord(game, false);
    finished_ = true;
    // A game given up before its first move leaves no record and breaks no streak.
    if (game.MoveCount <= 0) {
        QueueStep();
        return record;
    }
    record->Id = RowIds::Next(RowIds::Table::Game);
    GameRecords::RememberQueued(record);
    auto& step = OpenStep();
    step.finishedRecord = *record;
    step.removeStoredGame = true;
    QueueStep();
    return record;
}

}  // namespace solitaire
