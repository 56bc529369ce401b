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

// Whether `moves`, the way's moves changed from the m-th on, win in fewer steps. From move
// `rejoin` on they are the way's own again (shifted by the change in length): once the table
// is the same as the way's there, the rest costs what it cost the way, and needs no replay.
bool Shorter(const Way& way, size_t m, const std::vector<Step>& moves, size_t rejoin) {
    Position position = way.before[m];
    size_t count = way.stepsBefore[m];
    const size_t limit = way.steps.size();
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(way.moves.size()) - static_cast<std::ptrdiff_t>(moves.size());
    for (size_t i = m; i < moves.size(); ++i) {
        if (i >= rejoin) {
            const size_t old = static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + shift);
            if (Same(position, way.before[old])) return count + (limit - way.stepsBefore[old]) < limit;
        }
        if (!PlayMove(position, moves[i], nullptr, count) || count >= limit) return false;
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
        auto take = [&](size_t from, std::vector<Step> changed, size_t rejoin) {
            if (++trials > kMostTrials || !Shorter(*best, from, changed, rejoin)) return false;
            best = Replay(start, &*best, from, std::move(changed), best->steps.size());
            shorter = true;
            return true;
        };
        for (size_t i = best->moves.size(); i-- > 0;) {
            if (i >= best->moves.size()) continue;
            std::vector<Step> without = best->moves;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            if (take(i, without, i)) continue;
            // The card's next move: made at once from here instead.
            size_t next = i + 1;
            while (next < best->moves.size() && !(best->moves[next].card == best->moves[i].card)) ++next;
            if (next == best->moves.size()) continue;
            without = best->moves;
            without[i].toFoundation = best->moves[next].toFoundation;
            without[i].pile = best->moves[next].pile;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(next));
            take(i, without, next);
        }
        // A move made a little earlier or later, where that saves draws.
        for (size_t i = 0; i < best->moves.size(); ++i)
            for (size_t k = i > kShift ? i - kShift : 0; k <= std::min(best->moves.size() - 1, i + kShift); ++k) {
                if (k == i) continue;
                std::vector<Step> moved = best->moves;
                const Step move = moved[i];
                moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
                moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(k), move);
                if (take(std::min(i, k), moved, std::max(i, k) + 1)) break;
            }
    }
    return best->steps;
}

}  // namespace solitaire::solver
