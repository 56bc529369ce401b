#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cards/Card.h"
#include "engine/GameState.h"

namespace solitaire {

class Solitaire;
class Stack;
class Action;

using ActionList = std::vector<std::shared_ptr<Action>>;

// One change of the table, done and undone through the game so that its events are raised.
// The same classes describe hints and autocomplete sequences without being done.
class Action {
public:
    explicit Action(Solitaire& game) : game_(&game) {}
    virtual ~Action() = default;

    int ScoreReward = 0;

    virtual void Do() = 0;
    virtual void Undo() = 0;
    virtual void DeserializeFields(const GameState::Action& record) = 0;
    virtual void SerializeFields(GameState::Action& record) const = 0;
    virtual const char* KindName() const = 0;  // "Move", "Flip", "Rotate"
    virtual std::string ToString() const { return KindName(); }

    // The same action bound to another game whose piles have the same names (a look-ahead
    // copy's plan carried over to the real game). Equivalent to rebuilding it from its record.
    virtual std::shared_ptr<Action> RebindTo(Solitaire& game) const = 0;

    Solitaire& Game() const { return *game_; }

    // The record, refreshed from the action.
    std::shared_ptr<GameState::Action> Entity();
    // A Flip, Move or Rotate by the record's Kind, bound to `game`; it keeps the record.
    // An unknown Kind, card or pile name throws.
    static std::shared_ptr<Action> Deserialize(std::shared_ptr<GameState::Action> record, Solitaire& game);

protected:
    Solitaire* game_;
    std::shared_ptr<GameState::Action> record_;  // created on first use
};

// Turns up to DealSize cards of a pile face up (a draw, or the card a move uncovered).
class Flip : public Action {
public:
    Flip(Solitaire& game, Stack& stack) : Action(game), stack_(&stack) {}
    explicit Flip(Solitaire& game) : Action(game) {}

    void Do() override;
    void Undo() override;
    void DeserializeFields(const GameState::Action& record) override;
    void SerializeFields(GameState::Action& record) const override;
    const char* KindName() const override { return "Flip"; }
    std::string ToString() const override;
    std::shared_ptr<Action> RebindTo(Solitaire& game) const override;

    Stack& GetFlipInfo() const { return *stack_; }
    int FlipCount() const { return flipCount_; }

private:
    Stack* stack_ = nullptr;
    int flipCount_ = 0;
};

// A card and every card above it go onto another pile.
class Move : public Action {
public:
    struct Info {
        Card card;
        Stack* stack;
        int offset;
    };

    Move(Solitaire& game, const Card& card, Stack& stack, int hintStackOffsetCount = 0)
        : Action(game), card_(card), stack_(&stack), offset_(hintStackOffsetCount) {}
    explicit Move(Solitaire& game) : Action(game) {}

    void Do() override;
    void Undo() override;
    void DeserializeFields(const GameState::Action& record) override;
    void SerializeFields(GameState::Action& record) const override;
    const char* KindName() const override { return "Move"; }
    std::string ToString() const override;
    std::shared_ptr<Action> RebindTo(Solitaire& game) const override;

    Info GetMoveInfo() const { return {card_, stack_, offset_}; }
    const Card& GetCard() const { return card_; }
    Stack& Destination() const { return *stack_; }
    Stack* Source() const { return cardStack_; }  // set when done
    int Offset() const { return offset_; }

private:
    Card card_;
    Stack* stack_ = nullptr;
    Stack* cardStack_ = nullptr;
    int offset_ = 0;  // hint display only, never stored
};

// The waste recycled into the stock.
class Rotate : public Action {
public:
    Rotate(Solitaire& game, Stack& stack) : Action(game), stack_(&stack) {}
    explicit Rotate(Solitaire& game) : Action(game) {}

    void Do() override;
    void Undo() override;
    void DeserializeFields(const GameState::Action& record) override;
    void SerializeFields(GameState::Action& record) const override;
    const char* KindName() const override { return "Rotate"; }
    std::shared_ptr<Action> RebindTo(Solitaire& game) const override;

    Stack& GetStack() const { return *stack_; }

private:
    Stack* stack_ = nullptr;
};

}  // namespace solitaire
