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
    std::vector<Position> before;    // before[m]: the position before moves[m]
    std::vector<size_t> stepsBefore;  // how many steps lead there
    std::vector<Step> steps;
};

// Plays `moves` from the m-th on, from `way`'s position before it (or from the start), each
// stock card drawn up (recycling when the stock is empty) just before it is played. The new way
// when it ends in the win in fewer than `limit` steps.
std::optional<Way> Replay(const Position& start, Way* way, size_t m, std::vector<Step> moves, size_t limit) {
    Position position = way ? way->before[m] : start;
    const size_t stepsBefore = way ? way->stepsBefore[m] : 0;
    std::vector<Position> before;
    std::vector<size_t> counts;
    std::vector<Step> steps;
    for (size_t i = m; i < moves.size(); ++i) {
        const Step& move = moves[i];
        before.push_back(position);
        counts.push_back(stepsBefore + steps.size());
        if (!PlayStep(position, move)) {
            // A stock card: draws until it lies on top of the waste.
            const CardIndex card = IndexOf(move.card);
            bool inTalon = false;
            for (int t = 0; t < position.talonSize && !inTalon; ++t) inTalon = position.talon[t] == card;
            if (!inTalon) return std::nullopt;
            for (int guard = 0; !(position.pointer > 0 && position.talon[position.pointer - 1] == card); ++guard) {
                const Step step = position.pointer == position.talonSize ? Step::Recycle() : Step::Draw();
                if (guard > 2 * kCardCount || !PlayStep(position, step)) return std::nullopt;
                steps.push_back(step);
            }
            if (!PlayStep(position, move)) return std::nullopt;
        }
        steps.push_back(move);
        if (stepsBefore + steps.size() >= limit) return std::nullopt;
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
        auto take = [&](size_t from, std::vector<Step> changed) {
            if (++trials > kMostTrials) return false;
            std::optional<Way> tried = Replay(start, &*best, from, std::move(changed), best->steps.size());
            if (!tried) return false;
            best = std::move(tried);
            shorter = true;
            return true;
        };
        for (size_t i = best->moves.size(); i-- > 0;) {
            if (i >= best->moves.size()) continue;
            std::vector<Step> without = best->moves;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            if (take(i, without)) continue;
            // The card's next move: made at once from here instead.
            size_t next = i + 1;
            while (next < best->moves.size() && !(best->moves[next].card == best->moves[i].card)) ++next;
            if (next == best->moves.size()) continue;
            without = best->moves;
            without[i].toFoundation = best->moves[next].toFoundation;
            without[i].pile = best->moves[next].pile;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(next));
            take(i, without);
        }
        // A move made a little earlier or later, where that saves draws.
        for (size_t i = 0; i < best->moves.size(); ++i)
            for (size_t k = i > kShift ? i - kShift : 0; k <= std::min(best->moves.size() - 1, i + kShift); ++k) {
                if (k == i) continue;
                std::vector<Step> moved = best->moves;
                const Step move = moved[i];
                moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
                moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(k), move);
                if (take(std::min(i, k), moved)) break;
            }
    }
    return best->steps;
}

}  // namespace solitaire::solver
