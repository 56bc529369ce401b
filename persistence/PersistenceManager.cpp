#include "persistence/PersistenceManager.h"

#include "engine/Solitaire.h"
#include "persistence/Connection.h"
#include "persistence/DailyLinks.h"
#include "persistence/GameRecords.h"
#include "persistence/GameStateStore.h"
#include "persistence/Preferences.h"
#include "persistence/RowIds.h"
#include "platform/Log.h"

#include <algorithm>

namespace {
GameState::Game RowOnly(const GameState::Game& record) {
    GameState::Game copy;
    copy.Id = record.Id;
    copy.Kind = record.Kind;
    copy.Deck = record.Deck;
    copy.SecondsOfGameTime = record.SecondsOfGameTime;
    copy.ScoreType = record.ScoreType;
    copy.Score = record.Score;
    copy.WastePileFlipCount = record.WastePileFlipCount;
    copy.MoveCount = record.MoveCount;
    copy.FoundationStreak = record.FoundationStreak;
    copy.UndoCount = record.UndoCount;
    copy.HintsCount = record.HintsCount;
    return copy;
}

GameState::Batch DeepCopy(const GameState::Batch& batch) {
    GameState::Batch copy;
    copy.Id = batch.Id;
    copy.Uid = batch.Uid;
    copy.GameId = batch.GameId;
    for (const auto& action : batch.Actions) copy.Actions.push_back(std::make_shared<GameState::Action>(*action));
    return copy;
}

void Queue(std::function<void()> work) { Connection::Instance().ScheduleInGroup(std::move(work)); }
}  // namespace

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

void PersistenceManager::SaveGameState(Solitaire& game) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    record.FoundationStreak = game.FoundationStreak;
    record.SecondsOfGameTime = game.SecondsOfGameTime;
    record.MoveCount = game.MoveCount;
    record.ScoreType = game.ScoreTypeName();
    record.Score = game.Score;
    record.WastePileFlipCount = game.WastePileFlipCount;
    record.UndoCount = game.UndoCount;
    record.HintsCount = game.HintsCount;
    Queue([row = RowOnly(record)]() mutable { GameStateStore::Save(row); });

    // A save that comes while the piles are as last stored, and outside a step, is a tick of
    // the clock (or a hint): it stands alone. Inside a step, the piles have always changed
    // before the step's first save.
    if (!stepOpen_ && stacksPublished_ && PilesOf(game) == publishedPiles_) {
        Connection::Instance().CloseGroup();
    } else {
        stepOpen_ = true;
    }
}

void PersistenceManager::SaveStacksState(Solitaire& game) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    record.Stacks.clear();
    for (auto& pile : game.Foundations) record.Stacks.push_back(pile->Entity());
    for (auto& pile : game.Tableau) record.Stacks.push_back(pile->Entity());
    record.Stacks.push_back(game.Waste->Entity());

    std::vector<GameState::Stack> rows;
    rows.reserve(record.Stacks.size());
    for (auto& stack : record.Stacks) {
        if (stack->Id == 0) stack->Id = RowIds::Next(RowIds::Table::GameStateStack);
        stack->GameId = record.Id;
        rows.push_back(*stack);
    }
    // The game row is always queued before the first stacks (SaveGameState comes first after
    // the deal and on resume), so the Id the stacks refer to is written before them.
    Queue([rows = std::move(rows)]() mutable {
        for (auto& row : rows) GameStateStore::Save(row);
    });
    stacksPublished_ = true;
    publishedPiles_ = PilesOf(game);
    // The move that completes the foundations is written together with the win that follows
    // it in the same step, so a finished table is never stored without its record.
    size_t onFoundations = 0;
    for (auto& pile : game.Foundations) onFoundations += pile->FaceUp.size() + pile->FaceDown.size();
    if (onFoundations >= 52 && !game.Won) {
        stepOpen_ = true;
        return;
    }
    Connection::Instance().CloseGroup();
    stepOpen_ = false;
}

void PersistenceManager::AddHistoryEntry(Solitaire& game, Batch& batch) {
    if (finished_) return;
    EnsureGameId(game);
    auto& record = *game.Entity();
    auto batchRecord = batch.Entity();
    if (batchRecord->Id == 0) batchRecord->Id = RowIds::Next(RowIds::Table::GameStateBatch);
    batchRecord->GameId = record.Id;
    for (auto& action : batchRecord->Actions) {
        if (action->Id == 0) action->Id = RowIds::Next(RowIds::Table::GameStateAction);
        action->BatchId = batchRecord->Id;
    }
    Queue([copy = DeepCopy(*batchRecord)]() mutable { GameStateStore::Save(copy); });
    stepOpen_ = true;
    record.Batches.push_back(std::move(batchRecord));
}

void PersistenceManager::RemoveHistoryEntry(Solitaire& game, Batch& batch) {
    if (finished_) return;
    auto& record = *game.Entity();
    auto batchRecord = batch.Entity();
    Queue([copy = DeepCopy(*batchRecord)] { GameStateStore::Destroy(copy); });
    stepOpen_ = true;
    auto& batches = record.Batches;
    batches.erase(std::remove(batches.begin(), batches.end(), batchRecord), batches.end());
}

std::shared_ptr<Entities::Game> PersistenceManager::BuildRecord(Solitaire& game, bool won) {
    std::string kind = game.KindName();
    auto previous = GameRecords::LatestByKind(kind);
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
        record->WinStreak = previous ? previous->WinStreak + 1 : 1;
        record->LoseStreak = 0;
    } else {
        record->WinStreak = 0;
        record->LoseStreak = previous ? previous->LoseStreak + 1 : 1;
    }
    return record;
}

void PersistenceManager::UpdateDailyCounters(int64_t gameId) {
    try {
        if (DailyLinks::IsPending(gameId)) Connection::Instance().WaitForScheduledWork();
        auto& s = Connection::Instance().Prepared(
            "SELECT ChallengeDate FROM DailyChallenge WHERE GameId = ? ORDER BY Id LIMIT 1");
        s.bind(1, gameId);
        if (!s.executeStep()) return;
        std::string dateText = s.getColumn(0).isNull() ? "" : s.getColumn(0).getString();
        s.reset();
        auto& preferences = Preferences::Instance();
        preferences.SetDailyCount(preferences.DailyCount() + 1);
        // The challenge date is the local calendar day written as "yyyy-MM-dd 00:00:00".
        auto date = DateTime::ParseIsoDate(dateText.substr(0, 10));
        if (date && *date == DateTime::LocalDate(DateTime::Now())) preferences.SetDailyStreak(preferences.DailyStreak() + 1);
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
    Queue([copy = *record]() mutable {
        GameRecords::Save(copy);
        GameStateStore::DeleteAllRows();
    });
    Connection::Instance().CloseGroup();
    finished_ = true;
    stepOpen_ = false;
    return record;
}

std::shared_ptr<Entities::Game> PersistenceManager::OnGameLost(Solitaire& game) {
    if (finished_) return nullptr;
    auto record = BuildRecord(game, false);
    finished_ = true;
    stepOpen_ = false;
    // A game given up before its first move leaves no record and breaks no streak.
    if (game.MoveCount <= 0) {
        Connection::Instance().CloseGroup();
        return record;
    }
    record->Id = RowIds::Next(RowIds::Table::Game);
    GameRecords::RememberQueued(record);
    Queue([copy = *record]() mutable {
        GameRecords::Save(copy);
        GameStateStore::DeleteAllRows();
    });
    Connection::Instance().CloseGroup();
    return record;
}
