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
// It learns as the game goes on: a step that follows the solution it holds keeps the rest of
// that solution (no search); a step off it searches anew, avoiding the positions the game has
// passed, so that the new solution does not lead back; positions proven lost stay lost across
// moves, undos and the search back, and cut every later search short; a position whose search
// ran out of budget is not searched again.
//
// A position whose search finds no win within kProbePositions is also put to a proof of loss in
// the game where twin cards count as one (solver/TwinCards.h), far smaller where a real proof
// costs most. The proof goes on while the player makes further steps (every position after a
// lost one is lost), taking the frames the new position's own search leaves after its probe.
//
// Every budget is a count of positions, never a time: the same game reaches the same verdicts
// on the same frames on every device. Bounds: one search enters at most kPositionBudget
// positions (its table up to 32 MB, freed when it ends), and so does a proof of loss beside it;
// a game at most kGameBudget in all (about 20 s of a desktop core); each of the two tables of
// lost positions (by either key) holds at most kMostLostPositions (16 MB).
class WinAdvisor {
public:
    // A slice takes about 1 ms on a desktop core (bench_advisor's BM_AdvisorSlice), a few on a
    // phone: a small share of a frame. A winnable position is usually proven within a few frames.
    static constexpr uint64_t kSlicePositions = 1000;
    static constexpr uint64_t kPositionBudget = solver::kDefaultPositionBudget;
    static constexpr uint64_t kGameBudget = 10 * kPositionBudget;
    // After a search that ran out, the next gets half the budget, down to this: a run of hard
    // positions costs little more than one, and an easy proof among them is still found.
    static constexpr uint64_t kLeastPositionBudget = 100'000;
    // The search back gives each earlier position this much: the positions lost after it cut
    // its search short, and one it cannot decide so soon is passed over for an earlier one.
    static constexpr uint64_t kBackPositionBudget = 10'000;
    static constexpr size_t kMostLostPositions = 1'500'000;
    // The positions a search gets before the proof of loss takes its frames: a winnable position
    // is usually proven within them.
    static constexpr uint64_t kProbePositions = 3'000;
    // A proof of loss needs far fewer positions than a search: one that needs more than this
    // would come too late to tell the player anything.
    static constexpr uint64_t kProofBudget = 500'000;

    explicit WinAdvisor(uint64_t slicePositions = kSlicePositions, uint64_t positionBudget = kPositionBudget,
                        uint64_t gameBudget = kGameBudget);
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
    // Positions searched since the last Reset (proofs of loss included), and how many searches
    // and proofs began.
    uint64_t PositionsSearched() const { return spent_; }
    int SearchesStarted() const { return searches_; }
    int ProofsStarted() const { return proofs_; }
    size_t LostPositionsKnown() const { return lost_.Size() + lostAlike_.Size(); }

private:
    struct Entry {
        std::weak_ptr<Batch> last;  // the history's last batch at that depth (none at depth 0)
        std::optional<solver::Position> position;
        uint64_t key = 0;       // the search key of the position, once known
        uint64_t alikeKey = 0;  // its key with twins counted alike
        solver::Verdict verdict = solver::Verdict::Undecided;
        bool known = false;  // the search for it ended
        std::vector<solver::Step> solution;
    };

    bool EntryFits(const Entry& entry, const Solitaire& game, int depth) const;
    void DropFrom(int depth);
    void SetPosition(Entry& entry, const solver::Position& position);
    bool FollowsSolution(int depth);
    bool KnownAlready(Entry& entry) const;
    void StartSearch(int depth, bool avoidPassed, uint64_t budget);
    void FinishSearch();
    bool ProofWanted() const;
    void StartProof(int depth);
    void FinishProof();
    void StepBack(Solitaire& game);
    const Entry* Current() const;

    const uint64_t slice_;
    const uint64_t budget_;
    const uint64_t gameBudget_;
    std::vector<Entry> entries_;  // by depth, from 0 to the followed depth
    int depth_ = -1;              // -1: nothing followed
    std::unique_ptr<solver::Search> search_;
    int searchDepth_ = -1;
    uint64_t spent_ = 0;
    uint64_t nextBudget_;  // halved after each search that ran out, whole again after a verdict
    int searches_ = 0;
    solver::PositionTable lost_;       // search keys of positions proven lost
    solver::PositionTable undecided_;  // search keys of positions whose search ran out
    // The proof of loss, for the followed position or one before it.
    std::unique_ptr<solver::Search> proof_;
    int proofDepth_ = -1;
    int proofs_ = 0;
    solver::PositionTable lostAlike_;   // keys, twins alike, of the positions proofs found lost
    solver::PositionTable unprovable_;  // keys, twins alike, of the positions proofs could not
    // The search back: the depth being searched, or the one found.
    int backDepth_ = -1;
    bool backDone_ = false;
    std::optional<int> undoTarget_;
    std::unique_ptr<Solitaire> past_;  // a private copy of the game undone to backDepth_
};

}  // namespace solitaire
