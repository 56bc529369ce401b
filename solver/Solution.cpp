/*
 * Translates between the search's moves and the steps a player makes, in both directions. Going
 * out, a writer replays the search's moves on its own copy of the position, spelling out the draws
 * and recycles folded into each stock card's move. Coming back, a step is checked against the
 * table and turned into a search move, so that Apply does the card changes for both directions.
 * Draws and recycles alone are played here directly, by moving the talon pointer.
 */
#include "solver/Solution.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace solitaire::solver {

// Piles count from 0 and are written as stored, so a move to foundation pile 3 gives "Foundation
// #3".
std::string Step::TargetUid() const {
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

    // The steps are written before Apply runs, because the card is looked up where it still lies.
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
            // The move names only a suit; the foundation's height is also the rank of its top
            // card, so the two together give the card.
            Emit(CardOf(move.from, position_.foundation[move.from]), false, move.to);
            break;
        case MoveKind::TwinToFoundation:
            throw std::logic_error("A card changing places with its twin is no player's move");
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

    // A suit gets the lowest pile number no other suit holds when its first card goes home, and
    // keeps it from then on. With piles {-1, 2, 0, -1}, suit 0 gets pile 1: 0 is taken, 1 is free.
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
        // The pointer is a local copy: this writes steps only, and position_ waits for Apply.
        const int n = position_.talonSize, d = position_.drawCount;
        int pointer = position_.pointer;
        for (int guard = 0; pointer != index + 1; ++guard) {
            // From any pointer, finishing this pass, recycling and going through the next takes at
            // most 2n + 1 steps, so a card not met by then never comes up. Drawing three from 7
            // cards, the pointer stops at 3, 6 and 7, and index 4 is reached only from a start
            // such as 2.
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

namespace {

// The search's move for a card move of the player, when the card lies where it may be picked
// up and the target takes it.
std::optional<SearchMove> MoveFor(const Position& position, const Step& step) {
    // Each refusal returns nullopt with the position untouched.
    if (!IsPlayingCard(step.card)) return std::nullopt;
    const CardIndex card = IndexOf(step.card);
    const int suit = SuitOf(card), rank = RankOf(card);
    SearchMove move;
    move.to = static_cast<uint8_t>(step.pile);
    if (step.toFoundation) {
        // The foundation must stand exactly one rank below the card: at 4 it takes the 5.
        if (step.pile < 0 || step.pile >= kSuitCount || position.foundation[suit] != rank - 1) return std::nullopt;
        // An ace may go onto any empty pile; the others onto the pile of their suit.
        for (int other = 0; other < kSuitCount; ++other)
            if (other != suit && position.foundationPile[other] == step.pile) return std::nullopt;
        if (position.foundationPile[suit] >= 0 && position.foundationPile[suit] != step.pile) return std::nullopt;
    } else {
        if (step.pile < 0 || step.pile >= Position::kColumns) return std::nullopt;
        const Column& target = position.columns[step.pile];
        // An empty column takes only a king. The size is tested first, as Top() needs a card to
        // read; otherwise a red 7 needs a face-up black 8.
        if (target.size == 0 ? rank != kRanksPerSuit
                             : target.Up() == 0 || RankOf(target.Top()) != rank + 1 || IsRed(target.Top()) == IsRed(card))
            return std::nullopt;
    }
    for (int c = 0; c < Position::kColumns; ++c) {
        const Column& column = position.columns[c];
        // Starting at `down` leaves face-down cards unfound, so they cannot be moved.
        for (int h = column.down; h < column.size; ++h) {
            if (column.cards[h] != card) continue;
            if (c == step.pile && !step.toFoundation) return std::nullopt;
            if (step.toFoundation) {
                // Only the top card goes home, while a move to a column may start lower and carry
                // the run above it.
                if (h != column.size - 1) return std::nullopt;
                move.kind = MoveKind::ColumnToFoundation;
            } else {
                move.kind = MoveKind::ColumnToColumn;
                move.root = static_cast<uint8_t>(h);
            }
            move.from = static_cast<uint8_t>(c);
            return move;
        }
    }
    // Waste and stock share the talon array, split by the pointer: at pointer 5 the top of the
    // waste is index 4.
    if (position.pointer > 0 && position.talon[position.pointer - 1] == card) {
        move.kind = step.toFoundation ? MoveKind::TalonToFoundation : MoveKind::TalonToColumn;
        move.root = static_cast<uint8_t>(position.pointer - 1);
        return move;
    }
    if (!step.toFoundation && position.foundation[suit] == rank) {
        move.kind = MoveKind::FoundationToColumn;
        move.from = static_cast<uint8_t>(suit);
        return move;
    }
    return std::nullopt;
}

}  // namespace

bool PlayStep(Position& position, const Step& step) {
    switch (step.kind) {
    case Step::Kind::Draw:
        if (position.pointer >= position.talonSize) return false;
        // The last draw may be short: drawing three at pointer 6 of 7 stops at 7, which is what a
        // recycle requires.
        position.pointer = static_cast<uint8_t>(std::min(position.pointer + position.drawCount, int(position.talonSize)));
        return true;
    case Step::Kind::Recycle:
        if (position.pointer != position.talonSize || position.talonSize == 0 || position.recyclesLeft == 0) return false;
        position.pointer = 0;
        if (position.recyclesLeft != Rules::kUnlimited) --position.recyclesLeft;
        return true;
    case Step::Kind::Move:
        break;
    }
    std::optional<SearchMove> move = MoveFor(position, step);
    if (!move) return false;
    // Set only once the move is accepted, so a refused step changes nothing. The suit is then
    // bound to this pile, and MoveFor refuses its cards anywhere else.
    if (step.toFoundation) position.foundationPile[SuitOf(IndexOf(step.card))] = static_cast<int8_t>(step.pile);
    Apply(position, *move);
    return true;
}

}  // namespace solitaire::solver
