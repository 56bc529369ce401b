#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "solver/Position.h"
#include "solver/PositionTable.h"
#include "solver/SearchMoves.h"
#include "solver/ShorterWin.h"
#include "solver/Solution.h"

namespace solitaire::solver {

enum class Verdict : uint8_t { Winnable, Impossible, Undecided };
const char* ToString(Verdict verdict);  // "winnable", "impossible", "undecided"

// The budget is a number of positions, never a time, so that every device reaches the same
// verdict for the same position.
constexpr uint64_t kDefaultPositionBudget = 2'000'000;

struct Result {
    Verdict verdict = Verdict::Undecided;
    uint64_t positions = 0;   // distinct positions the search entered, the shorter win's included
    std::vector<Step> steps;  // Winnable: the player's actions from the position to the win
};

// A depth-first search for a win, with every card known: the search's moves in order of
// promise, safe cards sent home without a choice, and a table of the positions already
// entered (by a key that ignores the order of the columns), so no position is searched twice.
//
// Once a win is proven, the search goes on for a shorter, more natural one (ShorterWin), in
// a bounded number of positions beyond the budget; the verdict stays as proven.
//
// Run() may be called repeatedly with a share of positions each time, so the search can be
// spread over frames; or the whole object handed to a worker thread, where Cancel() (safe to
// call from any thread) stops it at the next position. Nothing in it is shared with other
// searches or with the engine: read the Position off the game on the game's own thread, and
// the search needs nothing more from it. Memory: the table of positions, 8 bytes a slot,
// reaches 32 MB with the default budget (48 MB for a moment while it doubles).
class Search {
public:
    explicit Search(const Position& start, uint64_t positionBudget = kDefaultPositionBudget);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Searches until a verdict is reached or `positions` more positions have been entered;
    // true once the verdict is final (winnable, impossible, or undecided because the budget
    // ran out or the search was cancelled).
    bool Run(uint64_t positions = std::numeric_limits<uint64_t>::max());

    // Before the first Run. Positions proven lost by other searches, by their SearchKey (or
    // TwinsAlikeSearchKey, when the search counts twins alike): the search goes no further
    // there, as from a position it has seen. The table must outlive it.
    void SetKnownLost(const PositionTable* lost) { lost_ = lost; }
    // Before the first Run. Positions the search must not enter (by their SearchKey): a win it
    // finds passes none of them, and Impossible then says only that no win avoids them.
    void Avoid(const std::vector<uint64_t>& keys);
    bool Avoiding() const { return avoiding_; }
    // Before the first Run. One attempt in the order a player would try moves, the draws a
    // move needs counted against it: a slower proof, but a more natural win. A non-zero
    // variation shuffles moves of nearly equal promise, the same way every time.
    void OrderByActions(uint32_t variation = 0) {
        byActions_ = true;
        attempt_ = variation;
    }
    // Before the first Run. The first win found, shortened, is the solution: no search for a
    // shorter one follows.
    void ProofOnly() { proofOnly_ = true; }
    // Before the first Run. What the search for a shorter win may spend.
    void SetShorterWinBudgets(const ShorterWinBudgets& budgets) { shorterBudgets_ = budgets; }
    // Before the first Run. Searches the game in which two face-up cards of one colour and rank
    // count as one (TwinCards.h), by TwinsAlikeSearchKey: Impossible proves the position lost
    // in the real game, often in far fewer positions; any win found there ends the search
    // Undecided, since it need not be a real one.
    void TwinsAlike() { twinsAlike_ = true; }
    // The positions entered (by the same key); once the verdict is Impossible and nothing was
    // avoided, every one of them is lost.
    const PositionTable& Entered() const { return table_; }
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }

    bool Finished() const { return finished_; }
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    // Undecided until the search is finished.
    Verdict GetVerdict() const { return finished_ ? verdict_ : Verdict::Undecided; }
    uint64_t Positions() const;
    uint64_t Budget() const { return budget_; }
    // The player's actions to the win, once the verdict is Winnable.
    const std::vector<Step>& Solution() const { return solution_; }
    Result TakeResult();

private:
    struct Frame {
        uint64_t key = 0;
        uint32_t movesBegin = 0, movesEnd = 0, next = 0;
        uint32_t autoBegin = 0, autoEnd = 0;  // the safe moves made on entering
        bool entered = false;                 // false for the start
        AppliedMove entry;                    // the move that entered it
    };

    void Start();
    void Generate();
    uint64_t KeyOf(const Position& position) const;
    void Leave();
    void Restart();
    void Finish(Verdict verdict);
    bool Improve(uint64_t positions);

    const Position start_;
    Position position_;
    const uint64_t budget_;
    PositionTable table_;
    std::vector<SearchMove> moves_;
    std::vector<AppliedMove> autos_;
    std::vector<Frame> frames_;
    std::vector<Step> solution_;
    std::vector<uint64_t> avoided_;
    std::unique_ptr<ShorterWin> shorter_;
    ShorterWinBudgets shorterBudgets_;
    uint64_t shorterPositions_ = 0;
    uint64_t positions_ = 0;
    uint64_t attemptEnds_ = 0;  // the position count at which the current attempt gives way
    uint32_t attempt_ = 0;
    Verdict verdict_ = Verdict::Undecided;
    const PositionTable* lost_ = nullptr;
    bool avoiding_ = false;
    bool byActions_ = false;
    bool proofOnly_ = false;
    bool twinsAlike_ = false;
    bool started_ = false;
    bool finished_ = false;
    std::atomic<bool> cancelled_{false};
};

// The key the search gives a position: the key of the position after its safe moves home.
uint64_t SearchKey(Position position);

// The whole search at once.
Result Solve(const Position& start, uint64_t positionBudget = kDefaultPositionBudget);
// The opening position of a deal with the stock rules of its variant and scoring.
Result SolveDeal(const Deck& deck, bool dealThree, ScoreType scoring = ScoreType::Standard,
                 uint64_t positionBudget = kDefaultPositionBudget);

}  // namespace solitaire::solver
