#include "table/WinAdvisor.h"

#include "engine/Batch.h"
#include "engine/Solitaire.h"
#include "solver/TwinCards.h"

#include <algorithm>
#include <stdexcept>

namespace solitaire {

namespace {

std::optional<solver::Position> PositionOf(const Solitaire& game) {
    try {
        return solver::Position::FromGame(game);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

bool SameTable(const solver::Position& a, const solver::Position& b) {
    return a.SameCards(b) && a.foundationPile == b.foundationPile;
}

}  // namespace

WinAdvisor::WinAdvisor(uint64_t slicePositions, uint64_t positionBudget, uint64_t gameBudget)
    : slice_(slicePositions > 0 ? slicePositions : 1),
      budget_(positionBudget),
      gameBudget_(gameBudget),
      nextBudget_(positionBudget) {}

WinAdvisor::~WinAdvisor() = default;

void WinAdvisor::Reset() {
    entries_.clear();
    depth_ = -1;
    search_.reset();
    searchDepth_ = -1;
    spent_ = 0;
    searches_ = 0;
    nextBudget_ = budget_;
    lost_ = solver::PositionTable();
    undecided_ = solver::PositionTable();
    proof_.reset();
    proofDepth_ = -1;
    proofs_ = 0;
    lostAlike_ = solver::PositionTable();
    unprovable_ = solver::PositionTable();
    backDepth_ = -1;
    backDone_ = false;
    undoTarget_.reset();
    past_.reset();
}

bool WinAdvisor::EntryFits(const Entry& entry, const Solitaire& game, int depth) const {
    if (depth == 0) return true;
    if (depth > static_cast<int>(game.History.size())) return false;
    // A batch taken back by an undo is gone, and a new step is a new batch: the same batch at
    // the same depth means the same steps led there.
    auto last = entry.last.lock();
    return last && last.get() == game.History[depth - 1].get();
}

void WinAdvisor::DropFrom(int depth) {
    if (depth < static_cast<int>(entries_.size())) entries_.resize(depth);
    if (searchDepth_ >= depth) {
        search_.reset();
        searchDepth_ = -1;
    }
    if (proofDepth_ >= depth) {
        proof_.reset();
        proofDepth_ = -1;
    }
}

void WinAdvisor::SetPosition(Entry& entry, const solver::Position& position) {
    entry.position = position;
    entry.key = solver::SearchKey(position);
    entry.alikeKey = solver::TwinsAlikeSearchKey(position);
}

// The entry at `depth` came from the last entry before it that holds a solution, by the steps
// made since: when those are the solution's first steps, the rest of it still wins from here.
bool WinAdvisor::FollowsSolution(int depth) {
    int from = depth - 1;
    while (from >= 0 && !entries_[from].position) --from;
    if (from < 0) return false;
    const Entry& before = entries_[from];
    const size_t steps = static_cast<size_t>(depth - from);
    if (!before.known || before.verdict != solver::Verdict::Winnable || before.solution.size() < steps) return false;
    solver::Position position = *before.position;
    for (size_t i = 0; i < steps; ++i)
        if (!solver::PlayStep(position, before.solution[i])) return false;
    Entry& entry = entries_[depth];
    if (!SameTable(position, *entry.position)) return false;
    entry.known = true;
    entry.verdict = solver::Verdict::Winnable;
    entry.solution.assign(before.solution.begin() + static_cast<std::ptrdiff_t>(steps), before.solution.end());
    return true;
}

// What the tables of earlier searches already say of the entry.
bool WinAdvisor::KnownAlready(Entry& entry) const {
    if (lost_.Contains(entry.key) || lostAlike_.Contains(entry.alikeKey)) {
        entry.verdict = solver::Verdict::Impossible;
    } else if (undecided_.Contains(entry.key) || spent_ >= gameBudget_) {
        entry.verdict = solver::Verdict::Undecided;
    } else {
        return false;
    }
    entry.known = true;
    return true;
}

void WinAdvisor::Follow(const Solitaire& game) {
    const int depth = static_cast<int>(game.History.size());
    std::optional<solver::Position> position = PositionOf(game);
    if (!position) {
        Reset();
        return;
    }
    if (depth == depth_ && depth < static_cast<int>(entries_.size())) {
        const Entry& same = entries_[depth];
        if (same.position && same.position->SameCards(*position) && EntryFits(same, game, depth)) return;
    }

    // Keep what still describes the game's history: the entries up to the first that does not fit.
    int keep = 0;
    while (keep < static_cast<int>(entries_.size()) && keep <= depth && EntryFits(entries_[keep], game, keep)) ++keep;
    if (keep > depth && !(entries_[depth].position && entries_[depth].position->SameCards(*position))) keep = depth;
    DropFrom(keep);
    // Any search left belongs to another position: a change always starts over (a proof of
    // loss for a position still in the history goes on: it would prove this one lost too).
    search_.reset();
    searchDepth_ = -1;
    backDepth_ = -1;
    backDone_ = false;
    undoTarget_.reset();
    past_.reset();

    const int before = static_cast<int>(entries_.size());
    entries_.resize(depth + 1);
    for (int j = before; j <= depth; ++j)
        if (j > 0) entries_[j].last = game.History[j - 1];
    depth_ = depth;
    Entry& entry = entries_[depth];
    if (!entry.position) SetPosition(entry, *position);
    if (entry.known) return;

    // No step turns a lost position into one that can be won.
    for (int j = 0; j < depth; ++j)
        if (entries_[j].known && entries_[j].verdict == solver::Verdict::Impossible) {
            entry.known = true;
            entry.verdict = solver::Verdict::Impossible;
            return;
        }
    if (FollowsSolution(depth) || KnownAlready(entry)) return;
    // A step off a solution the hints were showing: the new one must not lead back. (Off a
    // position not known to be winnable there was no solution to lead back to, and a lost
    // position is proven in one search instead of two.)
    const bool offSolution = depth > 0 && entries_[depth - 1].known && entries_[depth - 1].verdict == solver::Verdict::Winnable;
    StartSearch(depth, offSolution, nextBudget_);
}

void WinAdvisor::StartSearch(int depth, bool avoidPassed, uint64_t budget) {
    Entry& entry = entries_[depth];
    budget = std::min(budget, gameBudget_ - std::min(spent_, gameBudget_));
    search_ = std::make_unique<solver::Search>(*entry.position, budget);
    search_->SetKnownLost(&lost_);
    if (depth > 0) {
        // The deal's solution is the one hints follow to the end; after a step off it, one order
        // of moves finds a natural win at a fraction of the cost.
        solver::ShorterWinBudgets once;
        once.orders = 1;
        search_->SetShorterWinBudgets(once);
    }
    if (avoidPassed) {
        std::vector<uint64_t> passed;
        for (int j = 0; j < depth; ++j)
            if (entries_[j].position && entries_[j].key != entry.key) passed.push_back(entries_[j].key);
        search_->Avoid(passed);
    }
    searchDepth_ = depth;
    ++searches_;
}

void WinAdvisor::Step(Solitaire& game) {
    if (depth_ < 0) return;
    if (proof_ && Verdict() == solver::Verdict::Winnable) {
        // Reached by the solution's steps: the position the proof is for can be won.
        proof_.reset();
        proofDepth_ = -1;
    }
    const bool probing = search_ && searchDepth_ == depth_ && search_->Positions() < kProbePositions;
    if (!proof_ && !probing && ProofWanted()) StartProof(depth_);
    if (proof_ && !probing) {
        const uint64_t before = proof_->Positions();
        const bool over = proof_->Run(slice_);
        spent_ += proof_->Positions() - before;
        if (over) FinishProof();
        return;
    }
    if (search_) {
        const uint64_t before = search_->Positions();
        const bool over = search_->Run(slice_);
        spent_ += search_->Positions() - before;
        if (over) FinishSearch();
        return;
    }
    const Entry& current = entries_[depth_];
    if (current.known && current.verdict == solver::Verdict::Impossible && !backDone_) StepBack(game);
}

void WinAdvisor::FinishSearch() {
    const int depth = searchDepth_;
    Entry& entry = entries_[depth];
    const solver::Verdict verdict = search_->GetVerdict();
    if (verdict == solver::Verdict::Impossible && search_->Avoiding()) {
        // Every win leads back through a position the game has passed: take one of those.
        StartSearch(depth, /*avoidPassed=*/false, search_->Budget());
        return;
    }
    entry.known = true;
    entry.verdict = verdict;
    if (verdict == solver::Verdict::Winnable) entry.solution = search_->Solution();
    // A position before a winnable one is winnable: its proof of loss would fail.
    if (verdict == solver::Verdict::Winnable && proofDepth_ >= 0 && proofDepth_ <= depth) {
        proof_.reset();
        proofDepth_ = -1;
    }
    if (verdict == solver::Verdict::Impossible) {
        // Every position reachable from a lost one is lost.
        search_->Entered().ForEach([&](uint64_t key) {
            if (lost_.Size() < kMostLostPositions) lost_.Insert(key);
        });
    }
    const bool back = depth < depth_;
    if (back) {
        // Its small budget proves little: the position is searched in full when followed.
    } else if (verdict == solver::Verdict::Undecided) {
        undecided_.Insert(entry.key);
        nextBudget_ = std::max(std::min(budget_, kLeastPositionBudget), nextBudget_ / 2);
    } else {
        nextBudget_ = budget_;
    }
    search_.reset();
    searchDepth_ = -1;
}

// The followed position, still undecided after its probe (or its whole search), gets a proof of
// loss, unless one for it or for a position before it runs already.
bool WinAdvisor::ProofWanted() const {
    const Entry& entry = entries_[depth_];
    if (proof_ || (entry.known && entry.verdict != solver::Verdict::Undecided) || !entry.position || spent_ >= gameBudget_)
        return false;
    if (search_ && searchDepth_ == depth_ && search_->Positions() < kProbePositions) return false;
    return !unprovable_.Contains(entry.alikeKey);
}

void WinAdvisor::StartProof(int depth) {
    const uint64_t budget = std::min({budget_, kProofBudget, gameBudget_ - std::min(spent_, gameBudget_)});
    proof_ = std::make_unique<solver::Search>(*entries_[depth].position, budget);
    proof_->TwinsAlike();
    proof_->SetKnownLost(&lostAlike_);
    proofDepth_ = depth;
    ++proofs_;
}

void WinAdvisor::FinishProof() {
    const int depth = proofDepth_;
    if (proof_->GetVerdict() == solver::Verdict::Impossible) {
        proof_->Entered().ForEach([&](uint64_t key) {
            if (lostAlike_.Size() < kMostLostPositions) lostAlike_.Insert(key);
        });
        // Every position after a lost one is lost, and needs no search of its own.
        for (int j = depth; j <= depth_; ++j) {
            entries_[j].known = true;
            entries_[j].verdict = solver::Verdict::Impossible;
            entries_[j].solution.clear();
        }
        if (searchDepth_ >= depth) {
            search_.reset();
            searchDepth_ = -1;
        }
        nextBudget_ = budget_;
    } else {
        unprovable_.Insert(entries_[depth].alikeKey);
    }
    proof_.reset();
    proofDepth_ = -1;
}

void WinAdvisor::StepBack(Solitaire& game) {
    if (backDepth_ < 0) backDepth_ = depth_;
    for (;;) {
        const int j = backDepth_ - 1;
        if (j < 0) {
            backDone_ = true;
            past_.reset();
            return;
        }
        Entry& entry = entries_[j];
        if (!entry.known && !entry.position) {
            if (!past_) {
                // The copy renumbers its batches from the shared counter; the player's next
                // step keeps the number it would have had.
                const int counter = Batch::Counter();
                past_ = game.Clone();
                Batch::SetCounter(counter);
            }
            const int counter = Batch::Counter();
            while (static_cast<int>(past_->History.size()) > j) past_->Undo();
            Batch::SetCounter(counter);
            if (std::optional<solver::Position> position = PositionOf(*past_)) {
                SetPosition(entry, *position);
            } else {
                entry.known = true;  // undecided: passed over on the next round
            }
        }
        if (!entry.known) KnownAlready(entry);
        if (entry.known) {
            if (entry.verdict == solver::Verdict::Winnable) {
                undoTarget_ = depth_ - j;
                backDone_ = true;
                past_.reset();
                return;
            }
            // Lost, or not decided within the budget: neither is a place to go back to.
            backDepth_ = j;
            continue;
        }
        // Looked at again once its search is over; the positions proven lost after it cut
        // this search short.
        StartSearch(j, /*avoidPassed=*/false, std::min(budget_, kBackPositionBudget));
        return;
    }
}

const WinAdvisor::Entry* WinAdvisor::Current() const {
    if (depth_ < 0 || depth_ >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[depth_];
}

solver::Verdict WinAdvisor::Verdict() const {
    const Entry* entry = Current();
    return entry && entry->known ? entry->verdict : solver::Verdict::Undecided;
}

bool WinAdvisor::Searching() const {
    return (search_ != nullptr && searchDepth_ == depth_) || (proof_ != nullptr && proofDepth_ <= depth_);
}

const std::vector<solver::Step>& WinAdvisor::Solution() const {
    static const std::vector<solver::Step> none;
    const Entry* entry = Current();
    return entry && entry->known ? entry->solution : none;
}

std::optional<int> WinAdvisor::UndosToWinnable() const {
    if (Verdict() != solver::Verdict::Impossible) return std::nullopt;
    return undoTarget_;
}

bool WinAdvisor::Busy() const {
    if (search_ || proof_) return true;
    return Verdict() == solver::Verdict::Impossible && !backDone_;
}

bool WinAdvisor::UndoTargetKnown() const { return Verdict() == solver::Verdict::Impossible && backDone_; }

}  // namespace solitaire
