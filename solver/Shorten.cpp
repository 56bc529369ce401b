#include "solver/Shorten.h"

#include <algorithm>
#include <optional>

namespace solitaire::solver {

namespace {

// How many places earlier or later a move is tried.
constexpr size_t kShift = 8;
// The most changes tried, which keeps the work within a few milliseconds.
constexpr int kMostTrials = 2000;

// A way to the win: the card moves, and the position before each with the steps made so far,
// so that a change from move m on is replayed from there.
struct Way {
    std::vector<Step> moves;
    std::vector<Position> before;     // before[m]: the position before moves[m]
    std::vector<size_t> stepsBefore;  // how many steps lead there
    std::vector<Step> steps;
};

bool Same(const Position& a, const Position& b) { return a.SameCards(b) && a.foundationPile == b.foundationPile; }

// Plays a card move, a stock card drawn up (recycling when the stock is empty) just before it
// is played; the steps go to `steps` when given, and are counted in `count`.
bool PlayMove(Position& position, const Step& move, std::vector<Step>* steps, size_t& count) {
    if (PlayStep(position, move)) {
        if (steps) steps->push_back(move);
        ++count;
        return true;
    }
    const CardIndex card = IndexOf(move.card);
    bool inTalon = false;
    for (int t = 0; t < position.talonSize && !inTalon; ++t) inTalon = position.talon[t] == card;
    if (!inTalon) return false;
    for (int guard = 0; !(position.pointer > 0 && position.talon[position.pointer - 1] == card); ++guard) {
        const Step step = position.pointer == position.talonSize ? Step::Recycle() : Step::Draw();
        if (guard > 2 * kCardCount || !PlayStep(position, step)) return false;
        if (steps) steps->push_back(step);
        ++count;
    }
    if (!PlayStep(position, move)) return false;
    if (steps) steps->push_back(move);
    ++count;
    return true;
}

// Plays `moves` from the m-th on, from `way`'s position before it (or from the start). The new
// way when it ends in the win in fewer than `limit` steps.
std::optional<Way> Replay(const Position& start, Way* way, size_t m, std::vector<Step> moves, size_t limit) {
    Position position = way ? way->before[m] : start;
    const size_t stepsBefore = way ? way->stepsBefore[m] : 0;
    std::vector<Position> before;
    std::vector<size_t> counts;
    std::vector<Step> steps;
    size_t count = stepsBefore;
    for (size_t i = m; i < moves.size(); ++i) {
        before.push_back(position);
        counts.push_back(count);
        if (!PlayMove(position, moves[i], &steps, count) || count >= limit) return std::nullopt;
    }
    if (!position.IsWon()) return std::nullopt;
    Way out;
    if (way) {
        // The unchanged beginning is kept as it was.
        out = std::move(*way);
        out.before.resize(m);
        out.stepsBefore.resize(m);
        out.steps.resize(stepsBefore);
    }
    out.moves = std::move(moves);
    out.before.insert(out.before.end(), before.begin(), before.end());
    out.stepsBefore.insert(out.stepsBefore.end(), counts.begin(), counts.end());
    out.steps.insert(out.steps.end(), steps.begin(), steps.end());
    return out;
}

// A change to a way's moves, tried before it is made: one move left out; a card's move made
// straight to where its next move takes it; both left out; or one move shifted elsewhere.
struct Edit {
    enum class Kind : uint8_t { Drop, Merge, DropBoth, Shift };
    Kind kind;
    size_t i, j;  // Drop: i. Merge and DropBoth: i and the card's next move j. Shift: i to j.

    size_t Size(const std::vector<Step>& moves) const {
        return moves.size() - (kind == Kind::Drop || kind == Kind::Merge ? 1 : kind == Kind::DropBoth ? 2 : 0);
    }
    // The first move changed, and the first from which the moves are the old ones again.
    size_t From() const { return kind == Kind::Shift ? std::min(i, j) : i; }
    size_t Rejoin() const {
        switch (kind) {
        case Kind::Drop:
            return i;
        case Kind::Merge:
            return j;
        case Kind::DropBoth:
            return j - 1;
        case Kind::Shift:
            break;
        }
        return std::max(i, j) + 1;
    }
    Step At(const std::vector<Step>& moves, size_t n) const {
        switch (kind) {
        case Kind::Drop:
            return moves[n < i ? n : n + 1];
        case Kind::Merge:
            if (n == i) {
                Step merged = moves[i];
                merged.toFoundation = moves[j].toFoundation;
                merged.pile = moves[j].pile;
                return merged;
            }
            return moves[n < j ? n : n + 1];
        case Kind::DropBoth:
            return moves[n < i ? n : n + 1 < j ? n + 1 : n + 2];
        case Kind::Shift:
            break;
        }
        if (n == j) return moves[i];
        if (j < i) return moves[n < j || n > i ? n : n - 1];
        return moves[n < i || n > j ? n : n + 1];
    }
    std::vector<Step> Made(const std::vector<Step>& moves) const {
        std::vector<Step> out;
        out.reserve(Size(moves));
        for (size_t n = 0; n < Size(moves); ++n) out.push_back(At(moves, n));
        return out;
    }
};

// Whether the edit wins in fewer steps. From its Rejoin() on the moves are the way's own
// again: once the table is the same as the way's there, the rest costs what it cost the way,
// and needs no replay.
bool Shorter(const Way& way, const Edit& edit) {
    const size_t m = edit.From(), rejoin = edit.Rejoin(), size = edit.Size(way.moves);
    Position position = way.before[m];
    size_t count = way.stepsBefore[m];
    const size_t limit = way.steps.size();
    const size_t shift = way.moves.size() - size;
    for (size_t n = m; n < size; ++n) {
        if (n >= rejoin && Same(position, way.before[n + shift])) return count + (limit - way.stepsBefore[n + shift]) < limit;
        if (!PlayMove(position, edit.At(way.moves, n), nullptr, count) || count >= limit) return false;
    }
    return position.IsWon();
}

}  // namespace

std::vector<Step> Shorten(const Position& start, const std::vector<Step>& steps) {
    std::vector<Step> moves;
    for (const Step& step : steps)
        if (step.kind == Step::Kind::Move) moves.push_back(step);
    std::optional<Way> best = Replay(start, nullptr, 0, moves, steps.size() + 1);
    if (!best) return steps;
    int trials = 0;
    for (bool shorter = true; shorter && trials < kMostTrials;) {
        shorter = false;
        auto take = [&](Edit edit) {
            if (++trials > kMostTrials || !Shorter(*best, edit)) return false;
            best = Replay(start, &*best, edit.From(), edit.Made(best->moves), best->steps.size());
            shorter = true;
            return true;
        };
        for (size_t i = best->moves.size(); i-- > 0;) {
            if (i >= best->moves.size()) continue;
            if (take({Edit::Kind::Drop, i, 0})) continue;
            size_t next = i + 1;
            while (next < best->moves.size() && !(best->moves[next].card == best->moves[i].card)) ++next;
            if (next == best->moves.size()) continue;
            if (take({Edit::Kind::Merge, i, next})) continue;
            take({Edit::Kind::DropBoth, i, next});  // when the second move takes the card back
        }
        // A move made a little earlier or later, where that saves draws.
        for (size_t i = 0; i < best->moves.size(); ++i)
            for (size_t k = i > kShift ? i - kShift : 0; k <= std::min(best->moves.size() - 1, i + kShift); ++k)
                if (k != i && take({Edit::Kind::Shift, i, k})) break;
    }
    return best->steps;
}

}  // namespace solitaire::solver
