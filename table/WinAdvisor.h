#pragma once
#include "solver/Search.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace solitaire {

class Batch;
class Solitaire;

// Keeps asking the solver whether the game on the table can still be won, a slice of positions
// per frame so that no frame waits: Follow() looks at the game and starts a new search when its
// piles changed, Step() runs one slice. What was proven is remembered per depth of the undo
// history (the number of player steps that led to the position), so a lost game can tell how
// many undos take it back to the last position that could still be won.
//
// Every budget is a count of positions, never a time: the same game reaches the same verdicts
// on the same frames on every device.
class WinAdvisor {
public:
    // A slice takes about 1 ms on a desktop core (bench_advisor's BM_AdvisorSlice), a few on a
    // phone: a small share of a frame. A winnable position is usually proven within a few frames.
    static constexpr uint64_t kSlicePositions = 1000;
    static constexpr uint64_t kPositionBudget = solver::kDefaultPositionBudget;

    explicit WinAdvisor(uint64_t slicePositions = kSlicePositions, uint64_t positionBudget = kPositionBudget);
    ~WinAdvisor();
    WinAdvisor(const WinAdvisor&) = delete;
    WinAdvisor& operator=(const WinAdvisor&) = delete;

    // Forgets everything (a new deal or a restored game).
    void Reset();
    // Reads the game's position; when it differs from the one followed, the old search is
    // dropped and a new one begins (unless the verdict for it is already known). A table no
    // game can reach is followed as one without advice.
    void Follow(const Solitaire& game);
    // Runs one slice: the search for the followed position, or, once that is proven lost, the
    // search back through the history for the last position that could still be won (on a
    // private copy of the game, taken back by undos).
    void Step(Solitaire& game);

    // The verdict for the followed position: Undecided while it is still searched.
    solver::Verdict Verdict() const;
    bool Searching() const;
    // The solver's actions from the followed position to the win; empty unless it is winnable.
    const std::vector<solver::Step>& Solution() const;
    // Once the followed position is proven lost: how many undos lead back to the last position
    // of its history that was proven winnable; none while that is still searched or when no
    // position of the history could be won.
    std::optional<int> UndosToWinnable() const;
    // True once the search back is over (whatever it found).
    bool UndoTargetKnown() const;
    // True while Step() has work: a search, or the search back once the position is lost.
    bool Busy() const;
    // The depth of the undo history of the position followed.
    int Depth() const { return depth_; }
    uint64_t SlicePositions() const { return slice_; }

private:
    struct Entry {
        std::weak_ptr<Batch> last;  // the history's last batch at that depth (none at depth 0)
        std::optional<solver::Position> position;
        solver::Verdict verdict = solver::Verdict::Undecided;
        bool known = false;  // the search for it ended
        std::vector<solver::Step> solution;
    };

    bool EntryFits(const Entry& entry, const Solitaire& game, int depth) const;
    void DropFrom(int depth);
    void StartSearch(const solver::Position& position);
    void FinishSearch();
    void StepBack(Solitaire& game);
    const Entry* Current() const;

    const uint64_t slice_;
    const uint64_t budget_;
    std::vector<Entry> entries_;  // by depth, from 0 to the followed depth
    int depth_ = -1;              // -1: nothing followed
    std::unique_ptr<solver::Search> search_;
    int searchDepth_ = -1;
    // The search back: the depth being searched, or the one found.
    int backDepth_ = -1;
    bool backDone_ = false;
    std::optional<int> undoTarget_;
    std::unique_ptr<Solitaire> past_;  // a private copy of the game undone to backDepth_
};

}  // namespace solitaire
