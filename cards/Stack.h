#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/Card.h"
#include "cards/Deck.h"

namespace solitaire {

using CardList = std::vector<Card>;

// A pile in text form, as it is stored: its class, its name and both lists as card
// identifiers joined with "," (empty text for none). The stored row that adds the database
// ids to it belongs to the layers above.
struct StackRecord {
    std::string Kind;      // "Stack" or "DealThree"
    std::string Uid;       // "Foundation #0".."Foundation #3", "Tableau #0".."Tableau #6", "Waste"
    std::string FaceDown;  // card identifiers joined with ","; empty for none
    std::string FaceUp;
};

// One pile: a face-down list and a face-up list, bottom first (the last element is the top).
// On the stock-and-waste pile the face-down list is the stock and the face-up list the waste.
// Stacks know no rules; they offer the primitive operations every action is made of.
// Stacks are compared by identity.
class Stack {
public:
    class DealThree;

    std::string Uid;  // empty for temporary stacks
    CardList FaceDown;
    CardList FaceUp;

    Stack() = default;
    virtual ~Stack() = default;
    Stack(const Stack&) = default;
    Stack& operator=(const Stack&) = default;

    int Size() const { return static_cast<int>(FaceDown.size() + FaceUp.size()); }
    virtual int DealSize() const { return 1; }
    virtual int ExpandedSize() const { return static_cast<int>(FaceUp.size()); }
    virtual bool NeedsFlip() const { return static_cast<int>(FaceUp.size()) < DealSize() && !FaceDown.empty(); }
    // The record's Kind: "Stack" or "DealThree".
    virtual const char* KindName() const { return "Stack"; }

    bool IsEmpty() const { return FaceDown.empty() && FaceUp.empty(); }
    bool Contains(const Card& card) const;
    bool FaceUpContains(const Card& card) const { return FaceUpIndex(card) >= 0; }
    int FaceUpIndex(const Card& card) const;

    // Turn the top face-down card over onto the face-up list, `count` times (and back).
    // A count above the list's size throws std::out_of_range.
    void FlipCard(int count);
    void FlopCard(int count);

    // The run from rootCard upward, less `skip` cards at the top (never less than the root);
    // none when rootCard is not face up here. A negative skip throws std::out_of_range.
    std::optional<Stack> GetSubStack(const Card& rootCard, int skip = 0) const;
    void TakeSubStackOff(const Card& rootCard);
    void Merge(const Stack& other);
    void Merge(const CardList& faceUpCards);
    void Rotate();
    void UnRotate();
    void Deal(const CardList& cards, bool flipped);

    static Stack CreateFromCard(const Card& card);

    // The pile's record, refreshed from the pile (Uid and both lists as identifiers).
    std::shared_ptr<StackRecord> Entity();
    // The record as it is, without refreshing it (created on first use).
    const std::shared_ptr<StackRecord>& Record();
    // Makes `record` the pile's record from now on (a game keeps its stored rows this way).
    void KeepRecord(std::shared_ptr<StackRecord> record);
    // Rebuilds a pile from its record; the pile keeps that record. Kind "Stack" gives a
    // plain Stack, any other Kind a DealThree. An identifier the deck lacks throws.
    static std::unique_ptr<Stack> Deserialize(std::shared_ptr<StackRecord> record, const Deck& deck);

    // A copy of this pile's class, name and cards, with a record of its own.
    virtual std::unique_ptr<Stack> CloneStack() const;

private:
    std::shared_ptr<StackRecord> record_;
};

// The stock-and-waste pile of the draw-three game: three cards per draw, three fanned.
class Stack::DealThree : public Stack {
public:
    int DealSize() const override { return 3; }
    int ExpandedSize() const override { return 3; }
    const char* KindName() const override { return "DealThree"; }
    std::unique_ptr<Stack> CloneStack() const override;
};

std::string JoinCardIds(const CardList& cards);

}  // namespace solitaire
