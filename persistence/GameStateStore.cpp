/*
 * Keeps the game in progress in four tables: the game row, its stacks, its history batches and
 * their actions. Stacks and batches point to the game by GameId, actions to their batch by
 * BatchId, so an owner needs its Id before its parts are saved. Loading goes the other way: the
 * game row first, then the batches with their actions, then the stacks. The start-up load sorts
 * failures into busy, damaged and unreadable. A mutex-guarded mark can keep the stored game from
 * being cleared.
 */
#include "persistence/GameStateStore.h"

#include "persistence/Connection.h"
#include "persistence/DatabaseErrors.h"
#include "persistence/RedoText.h"
#include "persistence/SqlBinding.h"
#include "platform/Log.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace solitaire {

using namespace SqlBinding;
using GameState::RowId;

namespace GameStateStore {

// Writes only the game's own row, with the redo list encoded as text in it; stacks, batches and
// actions have their own Save.
void Save(GameState::Game& game) {
    auto& db = Connection::Instance().GetSqliteConnection();
    auto& s = Connection::Instance().Prepared(
        "INSERT OR REPLACE INTO GameStateGame (Id, Kind, Deck, SecondsOfGameTime, ScoreType, Score, "
        "WastePileFlipCount, MoveCount, FoundationStreak, UndoCount, HintsCount, RedoBatches) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    SaveRow(db, s, game.Id, game.Kind, game.Deck, game.SecondsOfGameTime, game.ScoreType, game.Score,
            game.WastePileFlipCount, game.MoveCount, game.FoundationStreak, game.UndoCount, game.HintsCount,
            TextOrNull{RedoText::Encode(game.RedoBatches)});
}

std::shared_ptr<GameState::Game> GetLastGame() {
    auto& s = Connection::Instance().Prepared(
        "SELECT Id, Kind, Deck, SecondsOfGameTime, ScoreType, Score, WastePileFlipCount, MoveCount, "
        "FoundationStreak, UndoCount, HintsCount, RedoBatches FROM GameStateGame ORDER BY Id LIMIT 1");
    ResetAtExit resetAtExit(s);
    if (!s.executeStep()) return nullptr;
    auto game = std::make_shared<GameState::Game>();
    game->Id = Int64(s.getColumn(0));
    game->Kind = Text(s.getColumn(1));
    game->Deck = Text(s.getColumn(2));
    game->SecondsOfGameTime = Int(s.getColumn(3));
    game->ScoreType = Text(s.getColumn(4));
    game->Score = Int(s.getColumn(5));
    game->WastePileFlipCount = Int(s.getColumn(6));
    game->MoveCount = Int(s.getColumn(7));
    game->FoundationStreak = Int(s.getColumn(8));
    game->UndoCount = Int(s.getColumn(9));
    game->HintsCount = Int(s.getColumn(10));
    const std::string redo = Text(s.getColumn(11));
    // The redo text has been copied by now, and the read ends before the further queries start.
    s.reset();
    try {
        game->RedoBatches = RedoText::Decode(redo);
    } catch (const std::exception& e) {
        // The game is read all the same; only what could have been redone is lost.
        Logger::Warning(LogGroups::Gameplay, e.what());
    }
    // Unlike bad redo text, a failure in these two reads is not caught here: it fails the whole
    // load, so no game comes back with half its rows.
    game->Batches = AllBatches(game->Id);
    game->Stacks = AllStacks(game->Id);
    return game;
}

// There is no filter by game, so rows whose owner is gone are removed too. Finished-game records
// are in another table and stay.
void DeleteAllRows() {
    auto& db = Connection::Instance().GetSqliteConnection();
    db.exec("DELETE FROM GameStateGame");
    db.exec("DELETE FROM GameStateAction");
    db.exec("DELETE FROM GameStateBatch");
    db.exec("DELETE FROM GameStateStack");
}

namespace {
// An empty file means that no game is kept. Holding the generation instead of a flag lets the
// keeping lapse by itself once another database file is in use.
struct KeptGame {
    std::mutex mutex;
    std::optional<uint64_t> file;  // the generation of the database file whose stored game is kept
};
KeptGame& Kept() {
    static KeptGame kept;
    return kept;
}
}  // namespace

void KeepStoredGame(bool keep) {
    std::optional<uint64_t> file;
    // Read before the lock is taken, so the mutex is not held during a call into Connection.
    if (keep) file = Connection::Instance().FileGeneration();
    std::lock_guard lock(Kept().mutex);
    Kept().file = file;
}

bool StoredGameKept() {
    const uint64_t file = Connection::Instance().FileGeneration();
    std::lock_guard lock(Kept().mutex);
    // An empty optional equals no number, so nothing kept gives false; so does a game kept under
    // generation 3 when 4 is current.
    return Kept().file == file;
}

// The check is made at the call and not when the deletion runs: a later KeepStoredGame(true) does
// not stop a deletion already scheduled.
void Cleanup() {
    if (StoredGameKept()) {
        Logger::Info(LogGroups::Gameplay, "The stored game is kept for a later start: it is not cleared");
        return;
    }
    Connection::Instance().Schedule(&DeleteAllRows);
}

LoadResult TryLoadLastGame(std::chrono::milliseconds waitLimit) {
    Connection::WaitLimit limit(waitLimit);
    LoadResult result;
    // Two rounds at most, as only attempt 0 can continue. Damage met again on attempt 1, or a file
    // that could not be set aside, ends as Unreadable.
    for (int attempt = 0;; ++attempt) {
        try {
            result.game = GetLastGame();
            result.outcome = result.game ? LoadResult::Outcome::Found : LoadResult::Outcome::None;
            // A first attempt that met a damaged file has left its message here.
            result.error.clear();
            return result;
        } catch (const std::exception& e) {
            result.error = e.what();
            auto kind = DatabaseErrors::Classify(e);
            // Tested before damage, so that a file classified as merely locked is not moved.
            if (kind == DatabaseErrors::Kind::Busy) {
                result.outcome = LoadResult::Outcome::Busy;
                return result;
            }
            // Damage that only the reading finds: once the file is set aside, the new one is read.
            if (kind == DatabaseErrors::Kind::Damaged && attempt == 0 &&
                Connection::Instance().SetDamagedFileAside(e.what()))
                continue;
            result.outcome = LoadResult::Outcome::Unreadable;
            return result;
        }
    }
}

void Save(GameState::Stack& stack) {
    // GameId 0 means no owner yet; AllStacks selects by GameId and would not return such a row
    // with its game.
    if (stack.GameId == 0) throw NotImplementedError("GameState::Stack::Save: the stack has no GameId");
    auto& db = Connection::Instance().GetSqliteConnection();
    auto& s = Connection::Instance().Prepared(
        "INSERT OR REPLACE INTO GameStateStack (Id, GameId, Kind, Uid, FaceDown, FaceUp) VALUES (?,?,?,?,?,?)");
    SaveRow(db, s, stack.Id, stack.GameId, stack.Kind, stack.Uid, stack.FaceDown, stack.FaceUp);
}

std::vector<std::shared_ptr<GameState::Stack>> AllStacks(RowId gameId) {
    auto& s = Connection::Instance().Prepared(
        "SELECT Id, GameId, Kind, Uid, FaceDown, FaceUp FROM GameStateStack WHERE GameId = ? ORDER BY Id");
    ResetAtExit resetAtExit(s);
    s.bind(1, gameId);
    std::vector<std::shared_ptr<GameState::Stack>> stacks;
    while (s.executeStep()) {
        auto stack = std::make_shared<GameState::Stack>();
        stack->Id = Int64(s.getColumn(0));
        stack->GameId = Int64(s.getColumn(1));
        stack->Kind = Text(s.getColumn(2));
        stack->Uid = Text(s.getColumn(3));
        stack->FaceDown = Text(s.getColumn(4));
        stack->FaceUp = Text(s.getColumn(5));
        stacks.push_back(std::move(stack));
    }
    s.reset();
    return stacks;
}

// The batch goes first: a new one gets its Id from SaveRow, and each action needs that Id as
// BatchId before its own Save accepts it.
void Save(GameState::Batch& batch) {
    if (batch.GameId == 0) throw NotImplementedError("GameState::Batch::Save: the batch has no GameId");
    auto& db = Connection::Instance().GetSqliteConnection();
    auto& s = Connection::Instance().Prepared("INSERT OR REPLACE INTO GameStateBatch (Id, Uid, GameId) VALUES (?,?,?)");
    SaveRow(db, s, batch.Id, batch.Uid, batch.GameId);
    for (auto& action : batch.Actions) {
        action->BatchId = batch.Id;
        Save(*action);
    }
}

// Works from the batch in memory, which must hold its actions with their stored Ids, or their rows
// stay behind. RemoveHistoryEntry therefore copies the batch before it zeroes the Ids.
void Destroy(const GameState::Batch& batch) {
    auto& s = Connection::Instance().Prepared("DELETE FROM GameStateBatch WHERE Id = ?");
    s.bind(1, batch.Id);
    s.exec();
    for (auto& action : batch.Actions) Destroy(*action);
}

std::vector<std::shared_ptr<GameState::Batch>> AllBatches(RowId gameId) {
    auto& s = Connection::Instance().Prepared("SELECT Id, Uid, GameId FROM GameStateBatch WHERE GameId = ? ORDER BY Id");
    ResetAtExit resetAtExit(s);
    s.bind(1, gameId);
    std::vector<std::shared_ptr<GameState::Batch>> batches;
    // The pointers stay valid while the vector grows: that moves the shared_ptrs, not the batches
    // they own.
    std::unordered_map<RowId, GameState::Batch*> byId;
    while (s.executeStep()) {
        auto batch = std::make_shared<GameState::Batch>();
        batch->Id = Int64(s.getColumn(0));
        batch->Uid = Text(s.getColumn(1));
        batch->GameId = Int64(s.getColumn(2));
        byId[batch->Id] = batch.get();
        batches.push_back(std::move(batch));
    }
    s.reset();
    // Spares reading the whole action table when there is no batch to attach to.
    if (batches.empty()) return batches;
    for (auto& action : AllActions()) {  // Id order, so each batch's actions come out in order
        auto it = byId.find(action->BatchId);
        // With batches 10 and 11 loaded, an action of batch 12 finds no entry and is left out of
        // the result; its row stays.
        if (it != byId.end()) it->second->Actions.push_back(std::move(action));
    }
    return batches;
}

void Save(GameState::Action& action) {
    if (action.BatchId == 0) throw NotImplementedError("GameState::Action::Save: the action has no BatchId");
    auto& db = Connection::Instance().GetSqliteConnection();
    auto& s = Connection::Instance().Prepared(
        "INSERT OR REPLACE INTO GameStateAction (Id, BatchId, Kind, Card, SourceStack, DestinationStack, FlipCount, "
        "ScoreReward) VALUES (?,?,?,?,?,?,?,?)");
    SaveRow(db, s, action.Id, action.BatchId, action.Kind, TextOrNull{action.Card}, action.SourceStack,
            TextOrNull{action.DestinationStack}, action.FlipCount, action.ScoreReward);
}

// An Id without a row deletes nothing and raises no error.
void Destroy(const GameState::Action& action) {
    auto& s = Connection::Instance().Prepared("DELETE FROM GameStateAction WHERE Id = ?");
    s.bind(1, action.Id);
    s.exec();
}

// Reads the actions of every batch, since an action row carries no GameId; AllBatches picks out
// those it needs.
std::vector<std::shared_ptr<GameState::Action>> AllActions() {
    auto& s = Connection::Instance().Prepared(
        "SELECT Id, BatchId, Kind, Card, SourceStack, DestinationStack, FlipCount, ScoreReward FROM GameStateAction "
        "ORDER BY Id");
    ResetAtExit resetAtExit(s);
    std::vector<std::shared_ptr<GameState::Action>> actions;
    while (s.executeStep()) {
        auto action = std::make_shared<GameState::Action>();
        action->Id = Int64(s.getColumn(0));
        action->BatchId = Int64(s.getColumn(1));
        action->Kind = Text(s.getColumn(2));
        action->Card = Text(s.getColumn(3));
        action->SourceStack = Text(s.getColumn(4));
        action->DestinationStack = Text(s.getColumn(5));
        action->FlipCount = Int(s.getColumn(6));
        action->ScoreReward = Int(s.getColumn(7));
        actions.push_back(std::move(action));
    }
    s.reset();
    return actions;
}

}  // namespace GameStateStore

}  // namespace solitaire
