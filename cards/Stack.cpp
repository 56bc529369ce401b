/*
 * Moves a pile's cards between its two lists and converts the pile to and from a StackRecord. Both
 * lists keep their top card at the back, so turning cards over reverses their order and the
 * opposite move restores it. A record is created on demand or adopted through KeepRecord or
 * Deserialize; later card moves reach it only when Entity is called.
 */
#include "cards/Stack.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace solitaire {

std::string JoinCardIds(const CardList& cards) {
    std::string out;
    out.reserve(cards.size() * 5);
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i) out += ',';
        out += cards[i].Id();
    }
    return out;
}

bool Stack::Contains(const Card& card) const {
    return std::find(FaceUp.begin(), FaceUp.end(), card) != FaceUp.end() ||
           std::find(FaceDown.begin(), FaceDown.end(), card) != FaceDown.end();
}

int Stack::FaceUpIndex(const Card& card) const {
    for (size_t i = 0; i < FaceUp.size(); ++i)
        if (FaceUp[i] == card) return static_cast<int>(i);
    return -1;
}

// The check comes first, so a bad count moves nothing. With a, b, c face down, count 2 leaves a
// and appends c, then b face up; FlopCard(2) undoes exactly that.
void Stack::FlipCard(int count) {
    if (count < 0 || static_cast<size_t>(count) > FaceDown.size())
        throw std::out_of_range("Cannot turn " + std::to_string(count) + " cards face up: the pile \"" + Uid +
                                "\" holds " + std::to_string(FaceDown.size()) + " face down");
    for (int i = 0; i < count; ++i) {
        FaceUp.push_back(FaceDown.back());
        FaceDown.pop_back();
    }
}

void Stack::FlopCard(int count) {
    if (count < 0 || static_cast<size_t>(count) > FaceUp.size())
        throw std::out_of_range("Cannot turn " + std::to_string(count) + " cards face down: the pile \"" + Uid +
                                "\" holds " + std::to_string(FaceUp.size()) + " face up");
    for (int i = 0; i < count; ++i) {
        FaceDown.push_back(FaceUp.back());
        FaceUp.pop_back();
    }
}

std::optional<Stack> Stack::GetSubStack(const Card& rootCard, int skip) const {
    int i = FaceUpIndex(rootCard);
    if (i < 0) return std::nullopt;
    // A negative skip would reach past the top card.
    if (skip < 0) throw std::out_of_range("GetSubStack: cannot skip " + std::to_string(skip) + " cards");
    // With 5 cards face up and the root at index 2, skip 1 gives 5 - 1 - 2 = 2 cards; skip 4 would
    // give -1 and is raised to 1, the root itself.
    int n = std::max(static_cast<int>(FaceUp.size()) - skip - i, 1);
    Stack sub;
    sub.FaceUp.assign(FaceUp.begin() + i, FaceUp.begin() + i + n);
    return sub;
}

void Stack::TakeSubStackOff(const Card& rootCard) {
    int i = FaceUpIndex(rootCard);
    if (i >= 0) FaceUp.erase(FaceUp.begin() + i, FaceUp.end());
}

// Takes over only the other pile's face-up cards; its face-down cards are ignored.
void Stack::Merge(const Stack& other) { Merge(other.FaceUp); }

void Stack::Merge(const CardList& faceUpCards) { FaceUp.insert(FaceUp.end(), faceUpCards.begin(), faceUpCards.end()); }

// A waste of a, b, c goes onto the stock as c, b, a, so a is on top and is drawn first again.
// UnRotate restores the pile exactly only if the face-down list was empty before.
void Stack::Rotate() {
    FaceDown.insert(FaceDown.end(), FaceUp.rbegin(), FaceUp.rend());
    FaceUp.clear();
}

void Stack::UnRotate() {
    FaceUp.insert(FaceUp.end(), FaceDown.rbegin(), FaceDown.rend());
    FaceDown.clear();
}

void Stack::Deal(const CardList& cards, bool flipped) {
    // A flipped deal turns up the last DealSize() cards: 7 cards on a plain pile give 6 down and 1
    // up, and 24 on a DealThree give 21 and 3.
    size_t a = flipped ? static_cast<size_t>(std::max(DealSize(), 0)) : 0;
    a = std::min(a, cards.size());  // fewer cards than one deal: all of them face up
    FaceDown.insert(FaceDown.end(), cards.begin(), cards.end() - static_cast<std::ptrdiff_t>(a));
    FaceUp.insert(FaceUp.end(), cards.end() - static_cast<std::ptrdiff_t>(a), cards.end());
}

Stack Stack::CreateFromCard(const Card& card) {
    Stack s;
    s.FaceUp.push_back(card);
    return s;
}

const std::shared_ptr<StackRecord>& Stack::Record() {
    if (!record_) {
        record_ = std::make_shared<StackRecord>();
        record_->Kind = KindName();
    }
    return record_;
}

void Stack::KeepRecord(std::shared_ptr<StackRecord> record) {
    if (!record) throw std::invalid_argument("Stack::KeepRecord: no record");
    record_ = std::move(record);
}

std::shared_ptr<StackRecord> Stack::Entity() {
    auto& r = Record();
    // Kind is not refreshed: it keeps what Record() or the adopted record gave it. The caller gets
    // the live record, so a later Entity call changes the same object.
    r->Uid = Uid;
    r->FaceDown = JoinCardIds(FaceDown);
    r->FaceUp = JoinCardIds(FaceUp);
    return r;
}

namespace {

void ReadCards(const std::string& text, const Deck& deck, CardList& out) {
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        if (!piece.empty()) out.push_back(deck[piece]);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

std::unique_ptr<Stack> Stack::Deserialize(std::shared_ptr<StackRecord> record, const Deck& deck) {
    if (!record) throw std::invalid_argument("Stack::Deserialize: no record");
    std::unique_ptr<Stack> stack = record->Kind == "Stack" ? std::make_unique<Stack>() : std::make_unique<DealThree>();
    stack->Uid = record->Uid;
    ReadCards(record->FaceDown, deck, stack->FaceDown);
    ReadCards(record->FaceUp, deck, stack->FaceUp);
    // Moved last, since the reads above still go through record.
    stack->record_ = std::move(record);
    return stack;
}

// record_ is left out: the copy constructor would share the pointer, and an Entity call on one
// pile would then overwrite the other's text.
std::unique_ptr<Stack> Stack::CloneStack() const {
    auto s = std::make_unique<Stack>();
    s->Uid = Uid;
    s->FaceDown = FaceDown;
    s->FaceUp = FaceUp;
    return s;
}

// Needed so that a copy keeps a DealSize of 3; the base version builds a plain Stack.
std::unique_ptr<Stack> Stack::DealThree::CloneStack() const {
    auto s = std::make_unique<DealThree>();
    s->Uid = Uid;
    s->FaceDown = FaceDown;
    s->FaceUp = FaceUp;
    return s;
}

}  // namespace solitaire
