#include "table/SessionAdvice.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "table/SessionToolbar.h"
#include "table/SolverSteps.h"

#include <algorithm>

namespace solitaire {

namespace {

bool AnyFaceDownInColumns(const Solitaire& game) {
    return std::any_of(game.Tableau.begin(), game.Tableau.end(), [](const auto& c) { return !c->FaceDown.empty(); });
}

}  // namespace

bool SessionAdvice::On() { return Preferences::Instance().SolverHints(); }

void SessionAdvice::Reset(ISessionToolbar* toolbar) {
    advisor_.Reset();
    lostNoticeShown_ = false;
    lostUndoOffered_ = false;
    lostDealShown_ = false;
    solverFinishOffered_ = false;
    if (toolbar) toolbar->HideLostNotice();
}

void SessionAdvice::Frame(Solitaire& game, bool paused, bool inPlay, bool plannerOffers, ISessionToolbar* toolbar) {
    if (paused) return;
    // While the table plays a finish, or after the win, there is nothing to advise on.
    if (AtWork(paused, inPlay)) {
        advisor_.Follow(game);
        advisor_.Step(game);
    }
    UpdateLostNotice(game, inPlay, toolbar);
    UpdateSolverFinish(game, inPlay, plannerOffers, toolbar);
}

double SessionAdvice::SecondsUntilWake(bool paused, bool inPlay) const {
    return AtWork(paused, inPlay) && advisor_.Busy() ? 0 : rt::Never;
}

ActionList SessionAdvice::ChooseHint(Solitaire& game, bool inPlay, ISessionToolbar* toolbar) {
    // Asked in any case: it counts the hint, and it is the answer when the solver has none.
    ActionList own = game.Hint();
    if (!On() || game.WatchOnly()) return own;
    Follow(game, inPlay, toolbar);  // a step made earlier in this frame
    if (advisor_.Verdict() != solver::Verdict::Winnable || advisor_.Solution().empty()) return own;
    ActionList solver = SolverSteps::AsHint(game, advisor_.Solution().front());
    return solver.empty() ? own : solver;
}

void SessionAdvice::Follow(Solitaire& game, bool inPlay, ISessionToolbar* toolbar) {
    advisor_.Follow(game);
    UpdateLostNotice(game, inPlay, toolbar);
}

void SessionAdvice::UpdateLostNotice(Solitaire& game, bool inPlay, ISessionToolbar* toolbar) {
    const bool lost = On() && inPlay && advisor_.Verdict() == solver::Verdict::Impossible;
    // Before the first move (or undone back to the deal) there is nothing to undo to.
    const bool deal = lost && game.History.empty();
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

std::optional<int> SessionAdvice::UndosOffered() const {
    return lostUndoOffered_ ? advisor_.UndosToWinnable() : std::nullopt;
}

void SessionAdvice::UpdateSolverFinish(Solitaire& game, bool inPlay, bool plannerOffers, ISessionToolbar* toolbar) {
    // Only draw three: with every column face up, the draw-one planner always finds its way.
    const bool want = On() && game.IsDealThree() && inPlay && !plannerOffers && !AnyFaceDownInColumns(game) &&
                      advisor_.Verdict() == solver::Verdict::Winnable && !advisor_.Solution().empty();
    if (want == solverFinishOffered_) return;
    solverFinishOffered_ = want;
    if (toolbar && !plannerOffers) toolbar->SetAutocompleteButtonEnabled(want);
}

std::vector<solver::Step> SessionAdvice::TakeFinish() {
    solverFinishOffered_ = false;
    return advisor_.Solution();
}

}  // namespace solitaire
