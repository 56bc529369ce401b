#include "solver/ShorterWin.h"

#include <algorithm>

#include "solver/Search.h"
#include "solver/Shorten.h"

namespace solitaire::solver {

int RecyclesIn(const std::vector<Step>& steps) {
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.kind == Step::Kind::Recycle; }));
}

namespace {

// Ending a search costs far more than entering a position (its win shortened, the next search
// set up): it counts as a slice's worth, so that no frame of the advisor ends several.
constexpr uint64_t kSearchEndCost = 1000;

// The fewest recycles a search may be held to below `recycles`: -1 when none is left to save.
int FewerThan(int recycles, const Position& position) {
    int fewer = recycles - 1;
    if (position.recyclesLeft != Rules::kUnlimited) fewer = std::min(fewer, position.recyclesLeft - 1);
    return std::min(fewer, kRecycleKeyCount - 1);  // the most a position can count
}

}  // namespace

ShorterWin::ShorterWin(const Position& start, const std::vector<Step>& win, std::vector<uint64_t> avoided,
                       uint64_t proofPositions, const Budgets& budgets)
    : start_(start), budgets_(budgets), avoided_(std::move(avoided)), best_(win), easy_(proofPositions) {
    std::sort(avoided_.begin(), avoided_.end());
    Consider(Shorten(start_, win));
    StartSearch(Phase::Natural, 0, start_.recyclesLeft);
}

ShorterWin::~ShorterWin() = default;

void ShorterWin::StartSearch(Phase phase, int pass, int recycles) {
    phase_ = phase;
    pass_ = pass;
    recycles_ = recycles;
    Position position = start_;
    from_ = 0;
    if (phase == Phase::LaterPasses) {
        // The best win's steps up to the recycle that begins the pass.
        for (int seen = 0; seen < pass - 1; ++from_) {
            PlayStep(position, best_[from_]);
            seen += best_[from_].kind == Step::Kind::Recycle;
        }
    }
    if (phase != Phase::Natural) {
        position.recyclesLeft = static_cast<int8_t>(recycles);
        position.RebuildKeys();
    }
    uint64_t budget = phase == Phase::Natural       ? budgets_.natural
                      : phase == Phase::FewerPasses ? budgets_.fewerPasses
                                                    : budgets_.laterPasses;
    budget = std::min(budget, std::max(budgets_.least, budgets_.shareOfEasy * easy_));
    search_ = std::make_unique<Search>(position, budget);
    search_->OrderByActions(order_);
    search_->ProofOnly();
    if (phase == Phase::Natural) search_->Avoid(avoided_);
}

bool ShorterWin::Run(uint64_t positions) {
    while (search_ && positions > 0) {
        const uint64_t before = search_->Positions();
        const bool over = search_->Run(positions);
        const uint64_t spent = search_->Positions() - before;
        positions_ += spent;
        positions -= std::min(positions, std::max<uint64_t>(spent, 1));
        if (!over) continue;
        positions -= std::min(positions, kSearchEndCost);
        const bool won = search_->GetVerdict() == Verdict::Winnable;
        if (phase_ == Phase::Natural) easy_ = search_->Positions();
        if (won) {
            std::vector<Step> steps(best_.begin(), best_.begin() + static_cast<std::ptrdiff_t>(from_));
            steps.insert(steps.end(), search_->Solution().begin(), search_->Solution().end());
            Consider(phase_ == Phase::LaterPasses ? Shorten(start_, steps) : std::move(steps));
        }
        search_.reset();
        SearchEnded(won);
    }
    return !search_;
}

void ShorterWin::SearchEnded(bool won) {
    if (phase_ == Phase::Natural || (phase_ == Phase::FewerPasses && won)) {
        const int fewer = FewerThan(std::min(phase_ == Phase::Natural ? RecyclesIn(best_) : recycles_, RecyclesIn(best_)), start_);
        if (fewer >= 0) return StartSearch(Phase::FewerPasses, 0, fewer);
    }
    if (NextLaterPass(phase_ == Phase::LaterPasses ? pass_ : RecyclesIn(best_) + 1)) return;
    if (++order_ < budgets_.orders) StartSearch(Phase::Natural, 0, start_.recyclesLeft);
}

// The rest of the game from the start of a pass before `below`, the latest that could do with
// one pass less (the first pass is the whole game, searched already); false when none is left.
bool ShorterWin::NextLaterPass(int below) {
    const int passes = RecyclesIn(best_) + 1;
    for (int pass = std::min(below - 1, passes); pass >= 2; --pass) {
        // Recycles left after the pass begins: passes - pass.
        const int fewer = FewerThan(passes - pass, start_);
        if (fewer < 0) continue;
        StartSearch(Phase::LaterPasses, pass, fewer);
        return true;
    }
    return false;
}

void ShorterWin::Consider(std::vector<Step> steps) {
    if (steps.size() < best_.size() && Avoids(steps)) best_ = std::move(steps);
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
