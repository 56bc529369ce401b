#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/GameState.h"
#include "engine/Action.h"

namespace solitaire {

// The actions of one player step: the unit of the undo history.
// Batches are numbered by one counter shared by the whole program ("Batch 0", "Batch 1"...).
class Batch {
public:
    Batch();
    explicit Batch(std::shared_ptr<Action> action);
    explicit Batch(ActionList actions);

    ActionList Actions;

    const std::string& Uid() const;
    void Do();
    void Undo();
    int TotalReward() const;

    // The record, refreshed: Uid and the actions' refreshed records in order.
    std::shared_ptr<GameState::Batch> Entity();
    // Lifts the shared counter above the record's number, then rebuilds the batch and its
    // actions for `game`; the batch keeps the record. A Uid whose last word is not a number
    // throws std::invalid_argument, as does any action that cannot be rebuilt.
    static std::shared_ptr<Batch> Deserialize(std::shared_ptr<GameState::Batch> record, Solitaire& game);
    // The same batch bound to another game with the same pile names, numbered like a
    // restored batch (the counter moves exactly as Deserialize would move it).
    std::shared_ptr<Batch> RebindTo(Solitaire& game) const;

    static int Counter();
    static void SetCounter(int value);

private:
    static int NumberOf(const std::string& uid);  // throws for a malformed Uid

    int number_;            // taken from the counter at construction
    int uidNumber_;         // the number Uid ends in
    mutable std::string uid_;
    std::shared_ptr<GameState::Batch> record_;
};

}  // namespace solitaire
