#include "solver/Shorten.h"

#include <algorithm>
#include <optional>

namespace solitaire::solver {

namespace {

// How many places earlier or later a move is tried.
constexpr size_t kShift = 8;

// The card moves played in order from `start`, each stock card drawn up (recycling when the
// stock is empty) just before it is played; the steps when they end in the win.
std::optional<std::vector<Step>> PlayToWin(const Position& start, const std::vector<Step>& moves) {
    Position position = start;
    std::vector<Step> steps;
    steps.reserve(moves.size() * 2);
    for (const Step& move : moves) {
        if (!PlayStep(position, move)) {
            // A stock card: draws until it lies on top of the waste.
            const CardIndex card = IndexOf(move.card);
            bool inTalon = false;
            for (int i = 0; i < position.talonSize && !inTalon; ++i) inTalon = position.talon[i] == card;
            if (!inTalon) return std::nullopt;
            for (int guard = 0; !(position.pointer > 0 && position.talon[position.pointer - 1] == card); ++guard) {
                const Step step = position.pointer == position.talonSize ? Step::Recycle() : Step::Draw();
                if (guard > 2 * kCardCount || !PlayStep(position, step)) return std::nullopt;
                steps.push_back(step);
            }
            if (!PlayStep(position, move)) return std::nullopt;
        }
        steps.push_back(move);
    }
    if (!position.IsWon()) return std::nullopt;
    return steps;
}

}  // namespace

std::vector<Step> Shorten(const Position& start, const std::vector<Step>& steps) {
    std::vector<Step> moves;
    for (const Step& step : steps)
        if (step.kind == Step::Kind::Move) moves.push_back(step);
    std::optional<std::vector<Step>> best = PlayToWin(start, moves);
    if (!best) return steps;
    if (best->size() > steps.size()) best = steps;
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (size_t i = moves.size(); i-- > 0;) {
            std::vector<Step> without = moves;
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
            std::optional<std::vector<Step>> tried = PlayToWin(start, without);
            if (!tried) {
                // The card's next move: made at once from here instead.
                size_t next = i + 1;
                while (next < moves.size() && !(moves[next].card == moves[i].card)) ++next;
                if (next == moves.size()) continue;
                without = moves;
                without[i].toFoundation = moves[next].toFoundation;
                without[i].pile = moves[next].pile;
                without.erase(without.begin() + static_cast<std::ptrdiff_t>(next));
                tried = PlayToWin(start, without);
            }
            if (tried && tried->size() < best->size()) {
                moves = std::move(without);
                best = std::move(tried);
                shorter = true;
                if (i > moves.size()) i = moves.size();
            }
        }
        // A move made a little earlier or later, where that saves draws.
        for (size_t i = 0; i < moves.size(); ++i)
            for (size_t k = i > kShift ? i - kShift : 0; k <= std::min(moves.size() - 1, i + kShift); ++k) {
                if (k == i) continue;
                std::vector<Step> moved = moves;
                const Step move = moved[i];
                moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(i));
                moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(k), move);
                std::optional<std::vector<Step>> tried = PlayToWin(start, moved);
                if (tried && tried->size() < best->size()) {
                    moves = std::move(moved);
                    best = std::move(tried);
                    shorter = true;
                    break;
                }
            }
    }
    return *best;
}

}  // namespace solitaire::solver
