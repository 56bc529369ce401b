/*
 * Carries out, reverses, stores and copies the three kinds of table change. Do and Undo leave the
 * piles to the game's Trigger and Transfer methods; an action only remembers what its reversal
 * needs. Flip learns its count and Move its source pile in Do, so Do comes before Undo unless
 * those values were restored or copied. Records name piles by Uid, while RebindTo finds the
 * matching pile by its index in the other game. No Undo here gives the ScoreReward back.
 */
#include "engine/Action.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Solitaire.h"

namespace solitaire {

// Kind is written only when the record is created; the other fields are rewritten on every call.
// Callers get the same shared object each time, so a record handed out earlier changes with the
// next call.
std::shared_ptr<GameState::Action> Action::Entity() {
    if (!record_) {
        record_ = std::make_shared<GameState::Action>();
        record_->Kind = KindName();
    }
    SerializeFields(*record_);
    record_->ScoreReward = ScoreReward;
    return record_;
}

// The one-argument constructors leave the pile pointers null until DeserializeFields looks them up
// in `game`, so an action leaves here only once its piles are found.
std::shared_ptr<Action> Action::Deserialize(std::shared_ptr<GameState::Action> record, Solitaire& game) {
    if (!record) throw std::invalid_argument("Action::Deserialize: no record");
    std::shared_ptr<Action> action;
    if (record->Kind == "Flip")
        action = std::make_shared<Flip>(game);
    else if (record->Kind == "Move")
        action = std::make_shared<Move>(game);
    else if (record->Kind == "Rotate")
        action = std::make_shared<Rotate>(game);
    else
        throw std::invalid_argument("Unknown action kind \"" + record->Kind + "\"");
    action->ScoreReward = record->ScoreReward;
    action->DeserializeFields(*record);
    // Taken over last: the lines above still read the record, and the move leaves `record` null.
    action->record_ = std::move(record);
    return action;
}

// ---- Flip ----

void Flip::Do() {
    // With 2 cards left and a deal size of 3 this gives 2. The number is kept because Undo must
    // turn back exactly as many, and the pile no longer shows it once the cards are turned.
    flipCount_ = std::min(static_cast<int>(stack_->FaceDown.size()), stack_->DealSize());
    game_->TriggerCardFlipped(*stack_, flipCount_);
    game_->TriggerScoreReward(ScoreReward);
}

void Flip::Undo() { game_->TriggerCardUnFlipped(*stack_, flipCount_); }

void Flip::SerializeFields(GameState::Action& record) const {
    record.FlipCount = flipCount_;
    record.SourceStack = stack_ ? stack_->Uid : std::string();
}

void Flip::DeserializeFields(const GameState::Action& record) {
    stack_ = &game_->GetStackById(record.SourceStack);
    if (record.FlipCount < 0) throw std::invalid_argument("A stored flip turns a negative number of cards");
    flipCount_ = record.FlipCount;
}

// Counts of 0 and 1 are left out of the text; a count of 3 adds " 3 times".
std::string Flip::ToString() const {
    std::string text = "Flip: " + (stack_ ? stack_->Uid : std::string());
    if (flipCount_ >= 2) text += " " + std::to_string(flipCount_) + " times";
    return text;
}

// Needs a pile to be set. The count is copied too, so the copy of a flip already done can be
// undone in the other game.
std::shared_ptr<Action> Flip::RebindTo(Solitaire& game) const {
    auto copy = std::make_shared<Flip>(game, game.StackAt(game_->IndexOf(*stack_)));
    copy->ScoreReward = ScoreReward;
    copy->flipCount_ = flipCount_;
    return copy;
}

// ---- Move ----

void Move::Do() {
    // Looked up at the moment of the move, since earlier actions of the same batch may have
    // shifted the card, and before the transfer, after which the card lies in the destination.
    cardStack_ = &game_->GetStackByCard(card_);
    game_->TransferCards(card_, *cardStack_, *stack_);
    game_->TriggerScoreReward(ScoreReward);
}

// The same transfer with the piles swapped; the source pile comes from Do, a record or RebindTo.
void Move::Undo() {
    if (!cardStack_) throw std::logic_error("A move that was never done cannot be undone");
    game_->TransferCards(card_, *stack_, *cardStack_);
}

void Move::SerializeFields(GameState::Action& record) const {
    record.Card = card_.Id();
    record.SourceStack = cardStack_ ? cardStack_->Uid : std::string();
    record.DestinationStack = stack_ ? stack_->Uid : std::string();
}

void Move::DeserializeFields(const GameState::Action& record) {
    card_ = game_->GetCardById(record.Card);
    cardStack_ = &game_->GetStackById(record.SourceStack);
    stack_ = &game_->GetStackById(record.DestinationStack);
    offset_ = 0;
}

// Describes the destination as it is at the time of the call, so the text can differ before and
// after the move. The last face-up card is named first, then the last face-down one.
std::string Move::ToString() const {
    std::string text = "Move: " + card_.ToString() + " to ";
    if (stack_ && !stack_->FaceUp.empty())
        text += stack_->FaceUp.back().ToString();
    else if (stack_ && !stack_->FaceDown.empty())
        text += stack_->FaceDown.back().ToString();
    else
        text += "Empty stack";
    return text;
}

std::shared_ptr<Action> Move::RebindTo(Solitaire& game) const {
    // The card must belong to the other game's deck, as a rebuilt record would require.
    if (!game.Deck->Contains(card_)) throw std::out_of_range("The deck holds no card \"" + card_.Id() + "\"");
    auto copy = std::make_shared<Move>(game, card_, game.StackAt(game_->IndexOf(*stack_)), 0);
    copy->ScoreReward = ScoreReward;
    // Only a move that knows its source passes it on; otherwise the copy finds it in its own Do.
    if (cardStack_) copy->cardStack_ = &game.StackAt(game_->IndexOf(*cardStack_));
    return copy;
}

// ---- Rotate ----

void Rotate::Do() {
    game_->TriggerStackRotated(*stack_);
    game_->TriggerScoreReward(ScoreReward);
}

void Rotate::Undo() { game_->TriggerStackUnRotated(*stack_); }

void Rotate::SerializeFields(GameState::Action& record) const { record.SourceStack = stack_ ? stack_->Uid : std::string(); }

void Rotate::DeserializeFields(const GameState::Action& record) { stack_ = &game_->GetStackById(record.SourceStack); }

std::shared_ptr<Action> Rotate::RebindTo(Solitaire& game) const {
    auto copy = std::make_shared<Rotate>(game, game.StackAt(game_->IndexOf(*stack_)));
    copy->ScoreReward = ScoreReward;
    return copy;
}

}  // namespace solitaire
