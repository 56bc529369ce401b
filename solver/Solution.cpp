/*
 * Turns a list of search moves into the single actions a player makes, and words those actions as
 * text. StepsFor replays the moves on its own copy of the start position, because each move is
 * read against the table the earlier ones left; they must therefore come in playing order,
 * beginning at that start. Draws and recycles, which the search folds into a stock move, are
 * written out again as separate steps.
 */
#include "solver/Solution.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire::solver {

std::string Step::TargetUid() const {
    // The number is the pile index as stored, so column 0 reads "Tableau #0".
    return (toFoundation ? "Foundation #" : "Tableau #") + std::to_string(pile);
}

std::string Step::ToString() const {
    switch (kind) {
    case Kind::Draw:
        return "Draw";
    case Kind::Recycle:
        return "Recycle";
    case Kind::Move:
        break;
    }
    return "Move " + card.Id() + " to " + TargetUid();
}

namespace {

class StepWriter {
public:
    explicit StepWriter(const Position& start) : position_(start), piles_(start.foundationPile) {}

    // The steps are written before Apply, since the card is looked up where it lies before the
    // move.
    void Play(const SearchMove& move) {
        switch (move.kind) {
        case MoveKind::ColumnToFoundation:
            Emit(position_.columns[move.from].Top(), true);
            break;
        case MoveKind::ColumnToColumn:
            Emit(position_.columns[move.from].cards[move.root], false, move.to);
            break;
        case MoveKind::TalonToFoundation:
        case MoveKind::TalonToColumn:
            DrawUpTo(move.root);
            if (move.kind == MoveKind::TalonToFoundation)
                Emit(position_.talon[move.root], true);
            else
                Emit(position_.talon[move.root], false, move.to);
            break;
        case MoveKind::FoundationToColumn:
            // The foundation's count is also its top card's rank: a count of 5 means the five
            // leaves.
            Emit(CardOf(move.from, position_.foundation[move.from]), false, move.to);
            break;
        }
        Apply(position_, move);
    }

    std::vector<Step> Take() { return std::move(steps_); }

private:
    void Emit(CardIndex card, bool toFoundation, int column = 0) {
        int pile = column;
        if (toFoundation) pile = FoundationPile(SuitOf(card));
        steps_.push_back(Step::MoveTo(CardAt(card), toFoundation, pile));
    }

    // A negative entry means the suit has no pile yet; it then takes the lowest pile no suit holds
    // and keeps it. With {-1, 2, 0, -1}, suit 0 gets pile 1.
    int FoundationPile(int suit) {
        for (int candidate = 0; piles_[suit] < 0 && candidate < kSuitCount; ++candidate) {
            bool used = false;
            for (int8_t pile : piles_) used = used || pile == candidate;
            if (!used) piles_[suit] = static_cast<int8_t>(candidate);
        }
        return piles_[suit];
    }

    // Draws, and recycles when the stock is empty, until the talon card at `index` lies on
    // top of the waste.
    void DrawUpTo(int index) {
        const int n = position_.talonSize, d = position_.drawCount;
        // Only this local copy advances; position_ changes later, in Apply.
        int pointer = position_.pointer;
        for (int guard = 0; pointer != index + 1; ++guard) {
            // With 5 cards, draw three and index 0, the pointer cycles through 3, 5 and 0 without
            // reaching 1, so the loop needs this bound.
            if (guard > 2 * n + 2) throw std::logic_error("A stock card the draws never bring to the top");
            if (pointer == n) {
                steps_.push_back(Step::Recycle());
                pointer = 0;
            } else {
                steps_.push_back(Step::Draw());
                pointer = std::min(pointer + d, n);
            }
        }
    }

    Position position_;
    std::array<int8_t, kSuitCount> piles_;
    std::vector<Step> steps_;
};

}  // namespace

std::vector<Step> StepsFor(const Position& start, const std::vector<SearchMove>& moves) {
    StepWriter writer(start);
    for (const SearchMove& move : moves) writer.Play(move);
    return writer.Take();
}

}  // namespace solitaire::solver
