/*
 * Stands in for the real persistence in tests and writes each call down as text in one list, in
 * the order the engine makes them. Tests read the list directly for order or through Count for
 * numbers, and clear it between phases. The calls with a batch or an undone list also note its uid
 * or size.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/Manager.h"
#include "engine/Solitaire.h"

namespace solitaire {

// Notes every call the engine makes; OnGameWon / OnGameLost return a record of the game.
class RecordingManager : public Manager {
public:
    std::vector<std::string> calls;

    std::shared_ptr<Entities::Game> OnGameWon(Solitaire& game) override {
        calls.push_back("OnGameWon");
        return Record(game, true);
    }
    std::shared_ptr<Entities::Game> OnGameLost(Solitaire& game) override {
        calls.push_back("OnGameLost");
        return Record(game, false);
    }
    void SaveGameState(Solitaire&) override { calls.push_back("SaveGameState"); }
    void SaveStacksState(Solitaire&) override { calls.push_back("SaveStacksState"); }
    void AddHistoryEntry(Solitaire&, Batch& batch) override { calls.push_back("AddHistoryEntry " + batch.Uid()); }
    void RemoveHistoryEntry(Solitaire&, Batch& batch) override { calls.push_back("RemoveHistoryEntry " + batch.Uid()); }
    void SaveRedoList(Solitaire& game) override { calls.push_back("SaveRedoList " + std::to_string(game.RedoList.size())); }

    int Count(const std::string& prefix) const {
        int n = 0;
        // Matches at the start of the text only, so a bare method name counts its calls with
        // whatever follows; "SaveRedoList 1" would count "SaveRedoList 10" too.
        for (auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

private:
    static std::shared_ptr<Entities::Game> Record(Solitaire& game, bool won) {
        auto r = std::make_shared<Entities::Game>();
        r->Won = won;
        r->Score = game.Score;
        r->Kind = game.KindName();
        return r;
    }
};

}  // namespace solitaire
