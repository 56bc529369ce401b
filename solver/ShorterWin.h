#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/Position.h"
#include "solver/Solution.h"

namespace solitaire::solver {

class Search;

// The positions each search of a ShorterWin may enter. A search that follows an easy one (the
// proof's, then the natural one's) gets no more than `shareOfEasy` times its positions, and at
// least `least`: when a win came easily, there is little more to find.
struct ShorterWinBudgets {
    uint64_t natural = 5000;
    uint64_t fewerPasses = 3000;
    uint64_t laterPasses = 1000;
    uint64_t least = 200;
    uint64_t shareOfEasy = 2;
    // How many orders of moves are tried, each with its natural search and those that follow
    // (the wins found differ much from one order to the next).
    uint32_t orders = 5;

    // For measuring what far longer searches find, away from the game (seconds a deal).
    static ShorterWinBudgets Thorough() { return {100'000, 50'000, 20'000, 100'000, 0, 8}; }
};

// After a win is proven: looks for a shorter one, the way a player would find it. First one
// search in a player's order of moves (what lies in view before the stock is turned); then
// searches allowed ever fewer passes through the stock, until one finds no win; then the same
// for the rest of the game from the start of each pass, the last first, with its beginning
// kept; and all of it again in a few other orders of moves of nearly equal promise. Each
// search ends at its own small budget. Every win found is shortened, and the shortest taken;
// a win that passes a position to avoid (by its SearchKey) is never taken. Runs a slice at a
// time, like the search it follows.
class ShorterWin {
public:
    using Budgets = ShorterWinBudgets;

    // `win`: the steps of a win from `start`, kept when nothing shorter is found; `proofPositions`:
    // what the search that found it entered.
    ShorterWin(const Position& start, const std::vector<Step>& win, std::vector<uint64_t> avoided,
               uint64_t proofPositions, const Budgets& budgets = {});
    ~ShorterWin();
    ShorterWin(const ShorterWin&) = delete;
    ShorterWin& operator=(const ShorterWin&) = delete;

    // Searches until done or `positions` more positions have been entered; true when done.
    bool Run(uint64_t positions);
    uint64_t Positions() const { return positions_; }
    // The shortest win found so far.
    const std::vector<Step>& Best() const { return best_; }

private:
    enum class Phase : uint8_t { Natural, FewerPasses, LaterPasses };

    void StartSearch(Phase phase, int pass, int recycles);
    void SearchEnded(bool won);
    bool NextLaterPass(int below);
    void Consider(std::vector<Step> steps);
    bool Avoids(const std::vector<Step>& steps) const;

    const Position start_;
    const Budgets budgets_;
    std::vector<uint64_t> avoided_;  // sorted
    std::vector<Step> best_;
    std::unique_ptr<Search> search_;
    Phase phase_ = Phase::Natural;
    int recycles_ = 0;    // the recycles the search at work may make
    int pass_ = 0;        // LaterPasses: the pass whose start the search begins at (from 1)
    size_t from_ = 0;     // LaterPasses: the steps of the best win kept before the search's
    uint32_t order_ = 0;  // the order of moves at work, 0 the natural one
    uint64_t positions_ = 0;
    uint64_t easy_ = 0;  // the positions of the last search that was easy
};

// How often the steps turn the waste over.
int RecyclesIn(const std::vector<Step>& steps);

}  // namespace solitaire::solver
