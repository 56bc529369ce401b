// The solver's part of the session: it follows the game with a WinAdvisor, a slice of the
// search per frame, and turns what it proves into hints, the lost-game notice with its undo,
// and the finish of a draw-three game that the game's own planner cannot finish.
#include "persistence/Preferences.h"
#include "platform/Random.h"
#include "table/Animations.h"
#include "table/SolitaireSessionScript.h"
#include "table/SolverSteps.h"

#include <algorithm>

namespace solitaire {

namespace {

bool AnyFaceDownInColumns(const Solitaire& game) {
    return std::any_of(game.Tableau.begin(), game.Tableau.end(), [](const auto& c) { return !c->FaceDown.empty(); });
}

}  // namespace

bool SolitaireSessionScript::SolverAdviceOn() const { return Preferences::Instance().SolverHints(); }

void SolitaireSessionScript::ResetAdvice() {
    advisor_.Reset();
    lostNoticeShown_ = false;
    lostUndoOffered_ = false;
    lostDealShown_ = false;
    solverFinishOffered_ = false;
    if (toolbar) toolbar->HideLostNotice();
}

void SolitaireSessionScript::AdviseFrame() {
    if (!game || locks_->paused) return;
    // While the table plays a finish, or after the win, there is nothing to advise on.
    if (AdvisorAtWork()) {
        advisor_.Follow(*game);
        advisor_.Step(*game);
    }
    UpdateLostNotice();
    UpdateSolverFinish();
}

bool SolitaireSessionScript::AdvisorAtWork() const {
    return game && !locks_->paused && SolverAdviceOn() && !game->WatchOnly() && !gameOver_ && !game->Won;
}

double SolitaireSessionScript::SecondsUntilWake() const {
    return AdvisorAtWork() && advisor_.Busy() ? 0 : rt::Never;
}

ActionList SolitaireSessionScript::ChooseHint() {
    // Asked in any case: it counts the hint, and it is the answer when the solver has none.
    ActionList own = game->Hint();
    if (!SolverAdviceOn() || game->WatchOnly()) return own;
    advisor_.Follow(*game);  // a step made earlier in this frame
    UpdateLostNotice();
    if (advisor_.Verdict() != solver::Verdict::Winnable || advisor_.Solution().empty()) return own;
    ActionList solver = SolverSteps::AsHint(*game, advisor_.Solution().front());
    return solver.empty() ? own : solver;
}

void SolitaireSessionScript::UpdateLostNotice() {
    const bool lost = SolverAdviceOn() && game && !game->WatchOnly() && !gameOver_ && !game->Won &&
                      advisor_.Verdict() == solver::Verdict::Impossible;
    // Before the first move (or undone back to the deal) there is nothing to undo to.
    const bool deal = lost && game->History.empty();
    const bool offer = lost && !deal && Preferences::Instance().AllowUndo() && advisor_.UndosToWinnable().has_value();
    if (lost == lostNoticeShown_ && offer == lostUndoOffered_ && deal == lostDealShown_) return;
    lostNoticeShown_ = lost;
    lostUndoOffered_ = offer;
    lostDealShown_ = deal;
    if (!toolbar) return;
    if (deal)
        toolbar->ShowLostDealNotice();
    else if (lost)
        toolbar->ShowLostNotice(offer);
    else
        toolbar->HideLostNotice();
}

void SolitaireSessionScript::UndoToWinnable() {
    if (!game || gameOver_ || game->WatchOnly() || !lostUndoOffered_) return;
    std::optional<int> undos = advisor_.UndosToWinnable();
    if (!undos) return;
    RemoveGlow();
    hintTimeOut = 0;
    for (int i = 0; i < *undos && !game->History.empty(); ++i) game->Undo();
    locks_->freezeUndoTime = SessionLocks::Now() + undoFreezeTimeout;
    // The position undone to is known: the notice goes at once.
    advisor_.Follow(*game);
    UpdateLostNotice();
}

void SolitaireSessionScript::UpdateSolverFinish() {
    const bool plannerOffers = autocompleteBatch && !autocompleteBatch->empty();
    // Only draw three: with every column face up, the draw-one planner always finds its way.
    const bool want = SolverAdviceOn() && game && game->IsDealThree() && !game->WatchOnly() && !game->Won &&
                      !gameOver_ && !plannerOffers && !AnyFaceDownInColumns(*game) &&
                      advisor_.Verdict() == solver::Verdict::Winnable && !advisor_.Solution().empty();
    if (want == solverFinishOffered_) return;
    solverFinishOffered_ = want;
    if (toolbar && !plannerOffers) toolbar->SetAutocompleteButtonEnabled(want);
}

void SolitaireSessionScript::StartSolverFinish() {
    std::vector<solver::Step> steps = advisor_.Solution();
    solverFinishOffered_ = false;
    game->SetWatchOnly(true);
    PlayRandom(clips.dealCardsSounds);
    TableAnim::SetTimeScale(3.0);
    Owner().StartTask(SolverFinishRoutine(std::move(steps)), "autocomplete");
}

rt::Task<void> SolitaireSessionScript::SolverFinishRoutine(std::vector<solver::Step> steps) {
    co_await rt::WaitSeconds(0.075);
    for (const solver::Step& step : steps) {
        if (Retired()) co_return;
        if (game->Won) break;
        if (!SolverSteps::Play(*game, step)) {
            // The table no longer fits the solution: hand the game back to the player.
            game->SetWatchOnly(false);
            TableAnim::SetTimeScale(1.0);
            SwitchTouchAreas(true);
            if (toolbar) toolbar->SetBottomButtonsEnabled(true);
            game->CheckGameStateChange(false);
            co_return;
        }
        co_await rt::WaitSeconds(0.075);
    }
    if (!Retired()) game->CheckGameStateChange(true);
}

}  // namespace solitaire
