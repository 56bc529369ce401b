#include "solver/Search.h"

#include "solver/MoveOrder.h"
#include "solver/Shorten.h"
#include "solver/ShorterWin.h"
#include "solver/TwinCards.h"

namespace solitaire::solver {

const char* ToString(Verdict verdict) {
    switch (verdict) {
    case Verdict::Winnable:
        return "winnable";
    case Verdict::Impossible:
        return "impossible";
    case Verdict::Undecided:
        break;
    }
    return "undecided";
}

Search::Search(const Position& start, uint64_t positionBudget)
    : start_(start), position_(start), budget_(positionBudget == 0 ? 1 : positionBudget) {
    moves_.reserve(4096);
    autos_.reserve(256);
    frames_.reserve(1024);
}

Search::~Search() = default;

uint64_t Search::Positions() const { return positions_ + (shorter_ ? shorter_->Positions() : shorterPositions_); }

namespace {

// An attempt searches this many positions times the Luby sequence 1 1 2 1 1 2 4 1 1 2 ...,
// then gives way to one in another move order. Short attempts keep one early wrong choice
// from holding the whole search; the longer ones let a deep line be followed.
constexpr uint64_t kAttemptUnit = 100;

// The i-th term (from 0) of the Luby sequence.
uint64_t Luby(uint32_t i) {
    uint64_t index = uint64_t(i) + 1;
    for (;;) {
        int k = 1;
        while (((uint64_t(1) << k) - 1) < index) ++k;
        if (index == (uint64_t(1) << k) - 1) return uint64_t(1) << (k - 1);
        index -= (uint64_t(1) << (k - 1)) - 1;
    }
}

}  // namespace

void Search::Avoid(const std::vector<uint64_t>& keys) {
    for (uint64_t key : keys) avoiding_ = table_.Insert(key) || avoiding_;
    avoided_.insert(avoided_.end(), keys.begin(), keys.end());
}

void Search::Start() {
    started_ = true;
    Frame root;
    ApplyAutoMoves(position_, autos_);
    root.autoEnd = static_cast<uint32_t>(autos_.size());
    root.key = KeyOf(position_);
    // The start itself is always searched, even when it is among the positions to avoid.
    table_.Insert(root.key);
    ++positions_;
    frames_.push_back(root);
    attemptEnds_ = byActions_ ? std::numeric_limits<uint64_t>::max() : positions_ + kAttemptUnit * Luby(attempt_);
    if (position_.IsWon()) return Finish(Verdict::Winnable);
    if (lost_ && lost_->Contains(root.key)) return Finish(Verdict::Impossible);
    Generate();
    if (positions_ >= budget_ && frames_.back().movesEnd > 0) Finish(Verdict::Undecided);
}

// Another attempt from the start in another move order. The positions left behind are kept:
// none of them leads to a win except through a position still on the path, and those are
// taken out of the table so that the next attempt searches them again.
void Search::Restart() {
    while (!frames_.empty()) {
        table_.Erase(frames_.back().key);
        Leave();
    }
    ++attempt_;
    Start();
}

void Search::Generate() {
    const size_t begin = moves_.size();
    GenerateMoves(position_, moves_, byActions_ ? 0 : attempt_);
    if (twinsAlike_) AddTwinMoves(position_, moves_);
    if (byActions_) solver::OrderByActions(position_, moves_, begin, attempt_);
    frames_.back().movesEnd = static_cast<uint32_t>(moves_.size());
}

void Search::Leave() {
    const Frame& frame = frames_.back();
    while (autos_.size() > frame.autoBegin) {
        Undo(position_, autos_.back());
        autos_.pop_back();
    }
    if (frame.entered) Undo(position_, frame.entry);
    moves_.resize(frame.movesBegin);
    frames_.pop_back();
}

uint64_t Search::KeyOf(const Position& position) const {
    return twinsAlike_ ? TwinsAlikeKey(position) : position.Key();
}

void Search::Finish(Verdict verdict) {
    // A win where twins stand in for each other need not be one in the real game.
    if (twinsAlike_ && verdict == Verdict::Winnable) verdict = Verdict::Undecided;
    verdict_ = verdict;
    finished_ = true;
    if (verdict != Verdict::Winnable) return;
    std::vector<SearchMove> path;
    for (const Frame& frame : frames_) {
        if (frame.entered) path.push_back(frame.entry.move);
        for (uint32_t i = frame.autoBegin; i < frame.autoEnd; ++i) path.push_back(autos_[i].move);
    }
    std::vector<Step> steps = StepsFor(start_, path);
    if (proofOnly_ || steps.empty()) {
        solution_ = Shorten(start_, steps);
        return;
    }
    finished_ = false;
    shorter_ = std::make_unique<ShorterWin>(start_, steps, avoided_, positions_, shorterBudgets_);
}

// The search for a shorter win, once one is proven; a cancel keeps the shortest found so far.
bool Search::Improve(uint64_t positions) {
    if (!cancelled_.load(std::memory_order_relaxed) && !shorter_->Run(positions)) return false;
    solution_ = shorter_->Best();
    shorterPositions_ = shorter_->Positions();
    shorter_.reset();
    finished_ = true;
    return true;
}

bool Search::Run(uint64_t positions) {
    if (finished_) return true;
    if (shorter_) return Improve(positions);
    if (!started_) {
        Start();
        if (finished_) return true;
        if (shorter_) return Improve(positions);
    }
    uint64_t entered = 0;
    while (entered < positions) {
        if (cancelled_.load(std::memory_order_relaxed)) {
            Finish(Verdict::Undecided);
            return true;
        }
        Frame& frame = frames_.back();
        if (frame.next == frame.movesEnd) {
            Leave();
            if (frames_.empty()) {
                Finish(Verdict::Impossible);
                return true;
            }
            continue;
        }
        if (positions_ >= attemptEnds_) {
            Restart();
            if (finished_) return true;
            if (shorter_) return Improve(positions - entered);
            continue;
        }
        const SearchMove move = moves_[frame.next++];
        Frame child;
        child.entered = true;
        child.entry = Apply(position_, move);
        child.autoBegin = static_cast<uint32_t>(autos_.size());
        ApplyAutoMoves(position_, autos_);
        child.autoEnd = static_cast<uint32_t>(autos_.size());
        child.key = KeyOf(position_);
        if ((lost_ && lost_->Contains(child.key)) || !table_.Insert(child.key)) {
            while (autos_.size() > child.autoBegin) {
                Undo(position_, autos_.back());
                autos_.pop_back();
            }
            Undo(position_, child.entry);
            continue;
        }
        ++positions_;
        ++entered;
        child.movesBegin = child.next = static_cast<uint32_t>(moves_.size());
        frames_.push_back(child);
        if (position_.IsWon()) {
            Finish(Verdict::Winnable);
            return finished_ || Improve(positions - entered);
        }
        if (positions_ >= budget_) {
            Finish(Verdict::Undecided);
            return true;
        }
        Generate();
    }
    return false;
}

Result Search::TakeResult() {
    Result result;
    result.verdict = GetVerdict();
    result.positions = Positions();
    result.steps = std::move(solution_);
    return result;
}

uint64_t SearchKey(Position position) {
    std::vector<AppliedMove> done;
    ApplyAutoMoves(position, done);
    return position.Key();
}

Result Solve(const Position& start, uint64_t positionBudget) {
    Search search(start, positionBudget);
    search.Run();
    return search.TakeResult();
}

Result SolveDeal(const Deck& deck, bool dealThree, ScoreType scoring, uint64_t positionBudget) {
    return Solve(Position::FromDeck(deck, Rules::For(dealThree, scoring)), positionBudget);
}

}  // namespace solitaire::solver
