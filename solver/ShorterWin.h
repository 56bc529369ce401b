#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/Position.h"
#include "solver/Solution.h"

namespace solitaire::solver {

class Search;

// After a win is proven: looks for a shorter one, the way a player would find it. First one
// search in a player's order of moves (what lies in view before the stock is turned), then
// searches allowed ever fewer passes through the stock, each ended by its own small budget,
// until one finds no win. Every win found is shortened, and the shortest taken; a win that
// passes a position to avoid (by its SearchKey) is never taken. Runs a slice at a time, like
// the search it follows.
class ShorterWin {
public:
    // A natural search gives up after this many positions, one with fewer passes after this.
    static constexpr uint64_t kNaturalBudget = 5000;
    static constexpr uint64_t kFewerPassesBudget = 3000;

    // `win`: the steps of a win from `start`, kept when nothing shorter is found.
    ShorterWin(const Position& start, const std::vector<Step>& win, std::vector<uint64_t> avoided);
    ~ShorterWin();
    ShorterWin(const ShorterWin&) = delete;
    ShorterWin& operator=(const ShorterWin&) = delete;

    // Searches until done or `positions` more positions have been entered; true when done.
    bool Run(uint64_t positions);
    uint64_t Positions() const { return positions_; }
    // The shortest win found so far.
    const std::vector<Step>& Best() const { return best_; }

private:
    void Consider(const std::vector<Step>& steps);
    bool Avoids(const std::vector<Step>& steps) const;
    void StartSearch(int recycles);

    const Position start_;
    std::vector<uint64_t> avoided_;  // sorted
    std::vector<Step> best_;
    std::unique_ptr<Search> search_;
    int recycles_ = Rules::kUnlimited;  // the recycles the search at work may make
    uint64_t positions_ = 0;
};

// How often the steps turn the waste over.
int RecyclesIn(const std::vector<Step>& steps);

}  // namespace solitaire::solver
