/*
 * Groups the actions of one step so that they are done in order, undone in reverse and stored as
 * one record. Every construction draws a number from a counter shared by the program. Deserialize
 * and RebindTo lift that counter past the number they restore before constructing, then overwrite
 * the new batch's identity with the old one.
 */
#include "engine/Batch.h"

#include "platform/Saturating.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace solitaire {

namespace {
int gBatchCounter = 0;  // shared by every batch of the running program
}

int Batch::Counter() { return gBatchCounter; }
void Batch::SetCounter(int value) { gBatchCounter = value; }

// The counter follows numbers restored from the database, so it stops at the end of int.
Batch::Batch() : number_(gBatchCounter), uidNumber_(number_) { gBatchCounter = Saturating::Increment(gBatchCounter); }
// Delegating to the default constructor draws exactly one number per batch.
Batch::Batch(std::shared_ptr<Action> action) : Batch() { Actions.push_back(std::move(action)); }
Batch::Batch(ActionList actions) : Batch() { Actions = std::move(actions); }

// Built on first request and then kept. Restored and rebound batches have it set already, so their
// own number_ never shows in it.
const std::string& Batch::Uid() const {
    if (uid_.empty()) uid_ = "Batch " + std::to_string(number_);
    return uid_;
}

void Batch::Do() {
    for (auto& action : Actions) action->Do();
}

// Later actions may rest on earlier ones: a card flipped after a move uncovered it must be turned
// back before the moved cards return.
void Batch::Undo() {
    for (auto it = Actions.rbegin(); it != Actions.rend(); ++it) (*it)->Undo();
}

int Batch::TotalReward() const {
    // Rewards of a restored game come from the database and may hold any value.
    int64_t sum = 0;
    // Two rewards of 2,000,000,000 would overflow an int; the 64-bit sum holds 4,000,000,000 until
    // it is clamped.
    for (auto& action : Actions) sum += action->ScoreReward;
    return Saturating::Clamp(sum);
}

std::shared_ptr<GameState::Batch> Batch::Entity() {
    if (!record_) record_ = std::make_shared<GameState::Batch>();
    // Cleared first, or a second call would list every action twice.
    record_->Actions.clear();
    for (auto& action : Actions) record_->Actions.push_back(action->Entity());
    record_->Uid = Uid();
    return record_;
}

// Reads the last word: "Batch 12" gives 12, and so does "12" alone. "Batch 12x", a trailing space
// or a number too large for int throws.
int Batch::NumberOf(const std::string& uid) {
    size_t space = uid.rfind(' ');
    std::string_view word = space == std::string::npos ? std::string_view(uid) : std::string_view(uid).substr(space + 1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || ptr != word.data() + word.size())
        throw std::invalid_argument("Malformed batch identifier \"" + uid + "\"");
    return value;
}

std::shared_ptr<Batch> Batch::Deserialize(std::shared_ptr<GameState::Batch> record, Solitaire& game) {
    if (!record) throw std::invalid_argument("Batch::Deserialize: no record");
    int number = NumberOf(record->Uid);
    // With the counter at 3, restoring "Batch 7" lifts it to 8; the constructor below then draws 8
    // and leaves 9. The largest int is skipped because adding 1 would overflow.
    if (number < INT32_MAX) gBatchCounter = std::max(gBatchCounter, number + 1);
    auto batch = std::make_shared<Batch>();
    batch->uid_ = record->Uid;
    batch->uidNumber_ = number;
    for (auto& actionRecord : record->Actions) batch->Actions.push_back(Action::Deserialize(actionRecord, game));
    batch->record_ = std::move(record);
    return batch;
}

// The copy starts without a record, so its Entity creates a separate one instead of writing into
// this batch's.
std::shared_ptr<Batch> Batch::RebindTo(Solitaire& game) const {
    if (uidNumber_ < INT32_MAX) gBatchCounter = std::max(gBatchCounter, uidNumber_ + 1);
    auto batch = std::make_shared<Batch>();
    batch->uid_ = Uid();
    batch->uidNumber_ = uidNumber_;
    batch->Actions.reserve(Actions.size());
    for (auto& action : Actions) batch->Actions.push_back(action->RebindTo(game));
    return batch;
}

}  // namespace solitaire
