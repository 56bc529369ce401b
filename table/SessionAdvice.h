#pragma once
#include "engine/Action.h"
#include "platform/runtime/Component.h"
#include "table/WinAdvisor.h"

#include <optional>
#include <vector>

namespace solitaire {

class ISessionToolbar;
class Solitaire;

// The solver's part of the session: it follows the game with a WinAdvisor, a slice of the
// search per frame, and turns what it proves into hints, the lost-game notice with its undo,
// and the finish of a draw-three game that the game's own planner cannot finish.
// `inPlay`, in the calls below: the game is one the player moves (not watch-only, not over).
class SessionAdvice {
public:
    // The solver's advice is switched on in the settings.
    static bool On();

    // A new game: nothing known, no notice.
    void Reset(ISessionToolbar* toolbar);
    // One frame of the search, and the notice and the finish offer following what it found.
    void Frame(Solitaire& game, bool paused, bool inPlay, bool plannerOffers, ISessionToolbar* toolbar);
    // The next hint: the solver's next step once it proved the game winnable, else the game's own.
    ActionList ChooseHint(Solitaire& game, bool inPlay, ISessionToolbar* toolbar);
    // The game changed outside a frame (an undo to a winnable position): the notice follows now.
    void Follow(Solitaire& game, bool inPlay, ISessionToolbar* toolbar);
    // The player's undos back to the last winnable position, while the notice offers them.
    std::optional<int> UndosOffered() const;
    // The game's planner made an offer of its own: the solver's finish is not offered over it.
    void PlannerOffered() { solverFinishOffered_ = false; }
    // The steps of the solver's finish, which is offered no more once taken.
    std::vector<solver::Step> TakeFinish();
    // Every frame while the solver still works on the table, so a sleeping window keeps it going.
    double SecondsUntilWake(bool paused, bool inPlay) const;

    const WinAdvisor& Advisor() const { return advisor_; }
    bool LostNoticeShown() const { return lostNoticeShown_; }
    bool SolverFinishOffered() const { return solverFinishOffered_; }

private:
    static bool AtWork(bool paused, bool inPlay) { return !paused && On() && inPlay; }
    void UpdateLostNotice(Solitaire& game, bool inPlay, ISessionToolbar* toolbar);
    void UpdateSolverFinish(Solitaire& game, bool inPlay, bool plannerOffers, ISessionToolbar* toolbar);

    WinAdvisor advisor_;
    bool lostNoticeShown_ = false;
    bool lostUndoOffered_ = false;
    bool lostDealShown_ = false;  // the notice says the deal itself cannot be won
    bool solverFinishOffered_ = false;
};

}  // namespace solitaire
