#include "solver/ShorterWin.h"

#include <algorithm>

#include "solver/Search.h"
#include "solver/Shorten.h"

namespace solitaire::solver {

int RecyclesIn(const std::vector<Step>& steps) {
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Recycle; }));
}

ShorterWin::ShorterWin(const Position& start, const std::vector<Step>& win, std::vector<uint64_t> avoided)
    : start_(start), avoided_(std::move(avoided)), best_(win) {
    std::sort(avoided_.begin(), avoided_.end());
    Consider(Shorten(start_, win));
    StartSearch(start_.recyclesLeft);
}

ShorterWin::~ShorterWin() = default;

void ShorterWin::StartSearch(int recycles) {
    recycles_ = recycles;
    Position position = start_;
    position.recyclesLeft = static_cast<int8_t>(recycles);
    position.RebuildKeys();
    const bool natural = recycles == start_.recyclesLeft;
    search_ = std::make_unique<Search>(position, natural ? kNaturalBudget : kFewerPassesBudget);
    search_->OrderByActions();
    search_->ProofOnly();
    if (natural) search_->Avoid(avoided_);
}

bool ShorterWin::Run(uint64_t positions) {
    while (search_ && positions > 0) {
        const uint64_t before = search_->Positions();
        const bool over = search_->Run(positions);
        const uint64_t spent = search_->Positions() - before;
        positions_ += spent;
        positions -= std::min(positions, std::max<uint64_t>(spent, 1));
        if (!over) continue;
        const bool won = search_->GetVerdict() == Verdict::Winnable;
        if (won) Consider(search_->Solution());
        search_.reset();
        // Fewer passes than the best so far, until a search finds no win with them.
        const bool natural = recycles_ == start_.recyclesLeft;
        int next = RecyclesIn(best_) - 1;
        if (!natural) next = won ? std::min(next, recycles_ - 1) : -1;
        if (start_.recyclesLeft != Rules::kUnlimited) next = std::min(next, start_.recyclesLeft - 1);
        next = std::min(next, kRecycleKeyCount - 1);  // the most a position can count
        if (next >= 0) StartSearch(next);
    }
    return !search_;
}

void ShorterWin::Consider(const std::vector<Step>& steps) {
    if (steps.size() < best_.size() && Avoids(steps)) best_ = steps;
}

// A table the game has passed may not come again: the player would be sent round in a circle.
bool ShorterWin::Avoids(const std::vector<Step>& steps) const {
    if (avoided_.empty()) return true;
    Position position = start_;
    for (const Step& step : steps) {
        if (!PlayStep(position, step)) return false;
        if (std::binary_search(avoided_.begin(), avoided_.end(), SearchKey(position))) return false;
    }
    return true;
}

}  // namespace solitaire::solver
