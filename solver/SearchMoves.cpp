#include "solver/SearchMoves.h"

#include <algorithm>

namespace solitaire::solver {

AppliedMove Apply(Position& position, const SearchMove& move) {
    AppliedMove applied;
    applied.move = move;
    switch (move.kind) {
    case MoveKind::ColumnToFoundation:
        applied.card = position.columns[move.from].Top();
        applied.flipped = position.ColumnToFoundation(move.from);
        break;
    case MoveKind::ColumnToColumn:
        applied.count = static_cast<uint8_t>(position.columns[move.from].size - move.root);
        applied.flipped = position.MoveRun(move.from, move.root, move.to);
        break;
    case MoveKind::TalonToFoundation:
    case MoveKind::TalonToColumn:
        applied.oldPointer = position.pointer;
        if (position.recyclesLeft != Rules::kUnlimited) position.recyclesLeft -= move.recycles;
        applied.card = move.kind == MoveKind::TalonToFoundation ? position.TalonToFoundation(move.root)
                                                                 : position.TalonToColumn(move.root, move.to);
        break;
    case MoveKind::FoundationToColumn:
        position.FoundationToColumn(move.from, move.to);
        break;
    case MoveKind::TwinToFoundation:
        position.SwapCards(move.from, position.columns[move.from].size - 1, move.to, move.root);
        applied.card = position.columns[move.from].Top();
        applied.flipped = position.ColumnToFoundation(move.from);
        break;
    }
    return applied;
}

void Undo(Position& position, const AppliedMove& applied) {
    const SearchMove& move = applied.move;
    switch (move.kind) {
    case MoveKind::ColumnToFoundation:
        position.UndoColumnToFoundation(move.from, applied.card, applied.flipped);
        break;
    case MoveKind::ColumnToColumn:
        position.UndoMoveRun(move.from, move.to, applied.count, applied.flipped);
        break;
    case MoveKind::TalonToFoundation:
    case MoveKind::TalonToColumn:
        if (move.kind == MoveKind::TalonToFoundation)
            position.UndoTalonToFoundation(move.root, applied.card, applied.oldPointer);
        else
            position.UndoTalonToColumn(move.root, move.to, applied.oldPointer);
        if (position.recyclesLeft != Rules::kUnlimited) position.recyclesLeft += move.recycles;
        break;
    case MoveKind::FoundationToColumn:
        position.UndoFoundationToColumn(move.from, move.to);
        break;
    case MoveKind::TwinToFoundation:
        position.UndoColumnToFoundation(move.from, applied.card, applied.flipped);
        position.SwapCards(move.from, position.columns[move.from].size - 1, move.to, move.root);
        break;
    }
}

bool SafeToFoundation(const std::array<uint8_t, kSuitCount>& f, CardIndex card) {
    const int suit = SuitOf(card), rank = RankOf(card);
    if (f[suit] != rank - 1) return false;
    // Nothing goes onto an ace or a two in a column (an ace never lies on a two).
    if (rank <= 2) return true;
    // The card could only ever hold the other colour's rank - 1, and those only come back down
    // from their foundations to hold this colour's rank - 2. Of these, this suit's is home, and
    // the other suit's may go home itself whenever it could move at all once its foundation
    // holds rank - 3: so no use of the card is left. The same holds for the card under it on the
    // foundation, which this card then covers.
    const int sameColour = 3 - suit;
    return f[OtherColourSuit(suit, 0)] >= rank - 1 && f[OtherColourSuit(suit, 1)] >= rank - 1 &&
           f[sameColour] >= rank - 3;
}

bool SafeToFoundation(const Position& position, CardIndex card) { return SafeToFoundation(position.foundation, card); }

void ApplyAutoMoves(Position& position, std::vector<AppliedMove>& done) {
    // A waste card is free to play when any waste size can be reached again (draw one with
    // any number of recycles); with limited recycles only the top card is, since drawing on
    // to reach another could lose cards of this pass. In draw three, taking a waste card
    // changes which cards the later draws show, so none is played without a choice.
    const bool anyTalonCard = position.drawCount == 1 && position.recyclesLeft == Rules::kUnlimited;
    const bool topTalonCard = position.drawCount == 1;
    // The order of the safe moves changes nothing in the search, only the solution's steps: the
    // card that needs the fewest draws goes first, so a solution plays what lies in view before
    // it turns the stock (a hint taken from it is the move a player sees).
    auto drawsFor = [&](int index) {
        if (index >= position.pointer) return index - position.pointer + 1;
        if (index == position.pointer - 1) return 0;
        return position.talonSize - position.pointer + 1 + index + 1;  // through a recycle
    };
    for (;;) {
        SearchMove best;
        int bestDraws = -1;
        for (int suit = 0; suit < kSuitCount && bestDraws != 0; ++suit) {
            if (position.foundation[suit] == kRanksPerSuit) continue;
            const CardIndex next = CardOf(suit, position.foundation[suit] + 1);
            if (!SafeToFoundation(position, next)) continue;
            for (int c = 0; c < Position::kColumns; ++c) {
                const Column& column = position.columns[c];
                if (column.Up() > 0 && column.Top() == next) {
                    best = SearchMove{};
                    best.kind = MoveKind::ColumnToFoundation;
                    best.from = static_cast<uint8_t>(c);
                    bestDraws = 0;
                }
            }
            if (bestDraws == 0 || !topTalonCard) continue;
            const int first = anyTalonCard ? 0 : position.pointer - 1;
            const int last = anyTalonCard ? position.talonSize - 1 : position.pointer - 1;
            for (int i = std::max(first, 0); i <= last; ++i) {
                if (position.talon[i] != next) continue;
                const int draws = drawsFor(i);
                if (bestDraws < 0 || draws < bestDraws) {
                    best = SearchMove{};
                    best.kind = MoveKind::TalonToFoundation;
                    best.root = static_cast<uint8_t>(i);
                    bestDraws = draws;
                }
            }
        }
        if (bestDraws < 0) return;
        done.push_back(Apply(position, best));
    }
}

namespace {

// Priorities: uncovering a face-down card first, then foundation moves, then waste cards to
// the table, and last the moves that only rearrange face-up cards.
constexpr int kUncoverToFoundation = 100;
constexpr int kUncoverByRun = 90;
constexpr int kTalonToFoundation = 80;
constexpr int kColumnToFoundation = 70;
constexpr int kTalonToColumn = 60;
constexpr int kEmptyForKing = 50;
constexpr int kExposeForFoundation = 45;
constexpr int kExpose = 20;
constexpr int kFoundationToColumn = 10;
// How far another attempt's order may raise a move: across several kinds, so that later
// attempts try quite other lines first (the first attempt keeps the order above).
constexpr int kVariationSpread = 70;

struct Builder {
    std::vector<SearchMove>& out;
    int firstEmpty = -1;
    // For every card, the columns whose top card would take it.
    std::array<uint8_t, kCardCount> hosts{};

    // For every card, the columns holding a face-up card that could come to lie on it by a
    // chain of cards taken from the stock (bit 7: a chain may also end in a foundation card,
    // or in a stock card when taking it from the stock is worth something by itself).
    std::array<uint8_t, kCardCount> chainEnds{};

    explicit Builder(const Position& position, std::vector<SearchMove>& moves) : out(moves) {
        FindChains(position);
        for (int t = 0; t < Position::kColumns; ++t) {
            const Column& column = position.columns[t];
            if (column.size == 0) {
                if (firstEmpty < 0) firstEmpty = t;
                continue;
            }
            if (column.Up() == 0) continue;
            const CardIndex top = column.Top();
            const int rank = RankOf(top) - 1;
            // Nothing goes onto an ace, nor (the ace counting high) onto a two.
            if (rank < 2) continue;
            const int suit = SuitOf(top);
            hosts[CardOf(OtherColourSuit(suit, 0), rank)] |= uint8_t(1u << t);
            hosts[CardOf(OtherColourSuit(suit, 1), rank)] |= uint8_t(1u << t);
        }
    }

    enum Place : uint8_t { Elsewhere, FaceUp, Talon, FoundationTop };
    std::array<uint8_t, kCardCount> where{}, column{};
    // The stock cards that draws and recycles alone can bring to the top of the waste.
    std::array<bool, kCardCount> inReach{};
    bool freeStock = false;

    void FindReach(const Position& position) {
        const int n = position.talonSize, d = position.drawCount, p = position.pointer;
        if (p > 0) inReach[position.talon[p - 1]] = true;
        for (int q = p; q < n;) {
            q = std::min(q + d, n);
            inReach[position.talon[q - 1]] = true;
        }
        if (position.recyclesLeft == 0) return;
        for (int q = 0; q < n;) {
            q = std::min(q + d, n);
            inReach[position.talon[q - 1]] = true;
        }
    }

    void FindChains(const Position& position) {
        for (int c = 0; c < Position::kColumns; ++c)
            for (int h = position.columns[c].down; h < position.columns[c].size; ++h) {
                where[position.columns[c].cards[h]] = FaceUp;
                column[position.columns[c].cards[h]] = static_cast<uint8_t>(c);
            }
        for (int i = 0; i < position.talonSize; ++i) where[position.talon[i]] = Talon;
        FindReach(position);
        for (int suit = 0; suit < kSuitCount; ++suit)
            if (position.foundation[suit] > 0) where[CardOf(suit, position.foundation[suit])] = FoundationTop;
        // In draw one with any number of recycles every stock card stays within reach, so
        // taking one out gains nothing unless it then holds a table card.
        freeStock = position.drawCount == 1 && position.recyclesLeft == Rules::kUnlimited;
        const bool stockCardsEnd = !freeStock;
        // By rank upward: a card's chains go through the two cards one rank below it.
        for (int rank = 3; rank <= kRanksPerSuit; ++rank)
            for (int suit = 0; suit < kSuitCount; ++suit) {
                uint8_t ends = 0;
                for (int which = 0; which < 2; ++which) {
                    const CardIndex below = CardOf(OtherColourSuit(suit, which), rank - 1);
                    if (where[below] == FaceUp) ends |= uint8_t(1u << column[below]);
                    if (where[below] == Talon) ends |= chainEnds[below];
                    // A foundation card may come down at any time (and expose the one below).
                    if ((where[below] == Talon && stockCardsEnd) || where[below] == FoundationTop) ends |= 0x80;
                }
                chainEnds[CardOf(suit, rank)] = ends;
            }
    }

    // A card laid on column `to` from the stock serves only to hold others.
    bool WorthLaying(CardIndex card, int to) const { return (chainEnds[card] & ~(1u << to)) != 0; }

    // Whether `card` could be laid at once on the top of column `onto`, whose cards from
    // height `leaving` up are about to move elsewhere (and so may be part of what follows).
    bool CanFollow(const Position& position, CardIndex card, int onto, int leaving) const {
        switch (where[card]) {
        case FaceUp:
            if (column[card] != onto) return true;
            for (int h = leaving; h < position.columns[onto].size; ++h)
                if (position.columns[onto].cards[h] == card) return true;
            return false;
        case Talon:
            // Out of reach, it can follow only once another stock card was played: the move
            // can wait until then.
            if (!inReach[card]) return false;
            // A chain from it may end among the leaving cards too.
            return !freeStock || WorthLaying(card, onto) || (chainEnds[card] != 0 && leaving < position.columns[onto].size);
        case FoundationTop:
            return true;
        default:
            return false;
        }
    }

    void Add(MoveKind kind, int from, int root, int to, int priority, int recycles = 0) {
        SearchMove move;
        move.kind = kind;
        move.from = static_cast<uint8_t>(from);
        move.root = static_cast<uint8_t>(root);
        move.to = static_cast<uint8_t>(to);
        move.recycles = static_cast<uint8_t>(recycles);
        move.priority = static_cast<int16_t>(priority);
        out.push_back(move);
    }

    // Every column that takes `card` (a king: the first empty column; the others are the
    // same position in another column order).
    template <typename F>
    void ForEachHost(CardIndex card, int except, F&& add) {
        if (RankOf(card) == kRanksPerSuit) {
            if (firstEmpty >= 0) add(firstEmpty);
            return;
        }
        unsigned mask = hosts[card];
        if (except >= 0) mask &= ~(1u << except);
        for (int t = 0; mask != 0; ++t, mask >>= 1)
            if (mask & 1) add(t);
    }
};

// Column c is about to be emptied: a king must be able to come into it at once.
bool KingCouldFill(const Builder& b, const Position& position, int c) {
    for (int suit = 0; suit < kSuitCount; ++suit) {
        const CardIndex king = CardOf(suit, kRanksPerSuit);
        // A king at the bottom of its column gains nothing by moving.
        if (b.where[king] == Builder::FaceUp && position.columns[b.column[king]].cards[0] == king) continue;
        if (b.CanFollow(position, king, c, 0)) return true;
    }
    return false;
}

// The run from height h of column c is about to leave; the face-up card below it must then
// be able to go somewhere, or a card be laid on it, at once.
bool ExposedCardServes(const Builder& b, const Position& position, int c, int h) {
    const Column& column = position.columns[c];
    const CardIndex exposed = column.cards[h - 1], leaving = column.cards[h], leavingTop = column.Top();
    const int rank = RankOf(exposed);
    if (position.foundation[SuitOf(exposed)] == rank - 1) return true;
    if (rank == kRanksPerSuit) {
        if (h - 1 > 0 && b.firstEmpty >= 0) return true;
    } else if ((b.hosts[exposed] & ~(1u << c)) != 0) {
        return true;
    } else if (RankOf(leavingTop) == rank + 1 && IsRed(leavingTop) != IsRed(exposed)) {
        return true;  // the run's own top takes it (a run no game builds, but a table may hold)
    }
    if (rank <= 2) return false;  // nothing lies on a two
    for (int which = 0; which < 2; ++which) {
        const CardIndex follower = CardOf(OtherColourSuit(SuitOf(exposed), which), rank - 1);
        if (follower != leaving && b.CanFollow(position, follower, c, h)) return true;
    }
    return false;
}

// A card back from its foundation serves only to hold the other colour's next lower card, or
// to let the card under it come down too. Twos never come down, so a three is wanted only for
// a two of the other colour that could be laid on it at once (the move can wait until then).
bool ThreeCouldHold(const Builder& b, CardIndex card) {
    if (RankOf(card) != 3) return true;
    for (int which = 0; which < 2; ++which) {
        const CardIndex two = CardOf(OtherColourSuit(SuitOf(card), which), 2);
        if (b.where[two] == Builder::FaceUp || (b.where[two] == Builder::Talon && b.inReach[two])) return true;
    }
    return false;
}

}  // namespace

void GenerateMoves(const Position& position, std::vector<SearchMove>& out, uint32_t variation) {
    const size_t begin = out.size();
    Builder b(position, out);

    for (int c = 0; c < Position::kColumns; ++c) {
        const Column& column = position.columns[c];
        if (column.Up() == 0) continue;
        const CardIndex top = column.Top();
        if (position.foundation[SuitOf(top)] == RankOf(top) - 1)
            b.Add(MoveKind::ColumnToFoundation, c, 0, 0,
                  column.Up() == 1 && column.down > 0 ? kUncoverToFoundation + column.down : kColumnToFoundation);
        for (int h = column.down; h < column.size; ++h) {
            const CardIndex card = column.cards[h];
            // A king at the bottom of its column has nowhere better to be.
            if (h == 0 && RankOf(card) == kRanksPerSuit) continue;
            int priority;
            if (h == column.down && column.down > 0) {
                priority = kUncoverByRun + column.down;
            } else if (h == 0) {
                // Emptying a column serves only a king that could move into it at once (the
                // move can wait until one can).
                if (!KingCouldFill(b, position, c)) continue;
                priority = kEmptyForKing;
            } else {
                // Uncovering a face-up card serves only to play it, move it, or lay a card on
                // it at once (the move can wait until then).
                if (!ExposedCardServes(b, position, c, h)) continue;
                const CardIndex below = column.cards[h - 1];
                const bool belowGoesHome = position.foundation[SuitOf(below)] == RankOf(below) - 1;
                priority = belowGoesHome ? kExposeForFoundation : kExpose;
            }
            b.ForEachHost(card, c, [&](int t) { b.Add(MoveKind::ColumnToColumn, c, h, t, priority); });
        }
    }

    // Stock cards that draws (and recycles, as far as allowed) can bring to the top of the waste.
    const int n = position.talonSize, d = position.drawCount, p = position.pointer;
    if (n > 0) {
        uint64_t thisPass = 0, nextPass = 0;
        if (p > 0) thisPass |= uint64_t(1) << (p - 1);
        for (int q = p; q < n;) {
            q = std::min(q + d, n);
            thisPass |= uint64_t(1) << (q - 1);
        }
        if (position.recyclesLeft != 0)
            for (int q = 0; q < n;) {
                q = std::min(q + d, n);
                nextPass |= uint64_t(1) << (q - 1);
            }
        nextPass &= ~thisPass;
        const int recycleCost = position.recyclesLeft == Rules::kUnlimited ? 0 : 1;
        // A stock card that stays within reach whatever is played goes to a column only to
        // hold a card there (it can wait until that card can follow it).
        const bool freeStock = d == 1 && position.recyclesLeft == Rules::kUnlimited;
        for (int i = 0; i < n; ++i) {
            const bool now = (thisPass >> i) & 1, later = (nextPass >> i) & 1;
            if (!now && !later) continue;
            const int recycles = later ? recycleCost : 0;
            // With recycles limited, reaching far into the stock leaves the cards drawn on
            // the way buried in the waste: nearer cards first.
            int lateness = later ? 2 : 0;
            if (position.recyclesLeft != Rules::kUnlimited) {
                const int draws = now ? (i + 1 - p + d - 1) / d : (n - p + d - 1) / d + (i + d) / d;
                lateness = std::min(draws, 12);
            }
            const CardIndex card = position.talon[i];
            if (position.foundation[SuitOf(card)] == RankOf(card) - 1)
                b.Add(MoveKind::TalonToFoundation, 0, i, 0, kTalonToFoundation - lateness, recycles);
            b.ForEachHost(card, -1, [&](int t) {
                if (!freeStock || b.WorthLaying(card, t))
                    b.Add(MoveKind::TalonToColumn, 0, i, t, kTalonToColumn - lateness, recycles);
            });
        }
    }

    // A foundation card back onto the table, unless nothing could ever need it there.
    for (int suit = 0; suit < kSuitCount; ++suit) {
        const int f = position.foundation[suit];
        if (f == 0) continue;
        const CardIndex card = CardOf(suit, f);
        auto without = position.foundation;
        --without[suit];
        // (An ace or a two is always safe: nothing lies on either in a column.)
        if (SafeToFoundation(without, card)) continue;
        // (Cards coming down may be needed together, as two kings that each hold the
        // other's queen, so none but a three is passed over for want of an immediate use.)
        if (!ThreeCouldHold(b, card)) continue;
        b.ForEachHost(card, -1, [&](int t) { b.Add(MoveKind::FoundationToColumn, suit, 0, t, kFoundationToColumn); });
    }

    // Another order for another attempt.
    if (variation != 0) VaryPriorities(position, out, begin, variation, kVariationSpread);
    SortByPriority(out, begin);
}

void VaryPriorities(const Position& position, std::vector<SearchMove>& moves, size_t begin, uint32_t variation, int spread) {
    const uint64_t base = position.Key() ^ (uint64_t(variation) * 0x9E3779B97F4A7C15ull);
    for (size_t i = begin; i < moves.size(); ++i) {
        SearchMove& m = moves[i];
        uint64_t state = base ^ (uint64_t(m.kind) << 32 | uint64_t(m.from) << 24 | uint64_t(m.root) << 16 | uint64_t(m.to) << 8);
        m.priority = static_cast<int16_t>(m.priority + static_cast<int>(SplitMix(state) % uint64_t(spread)));
    }
}

void SortByPriority(std::vector<SearchMove>& moves, size_t begin) {
    // Insertion sort: stable, a few dozen moves, and no buffer to allocate.
    for (size_t i = begin + 1; i < moves.size(); ++i) {
        const SearchMove move = moves[i];
        size_t j = i;
        for (; j > begin && moves[j - 1].priority < move.priority; --j) moves[j] = moves[j - 1];
        moves[j] = move;
    }
}

}  // namespace solitaire::solver
