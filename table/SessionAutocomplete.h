#pragma once
#include "platform/runtime/Component.h"
#include "engine/Action.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Task.h"
#include "solver/Solution.h"

#include <memory>
#include <vector>

namespace solitaire {

class ISessionToolbar;
class SessionSounds;
class SessionViews;
class Solitaire;

// The game finishing itself: the actions the game's planner offered, or the solver's steps for
// a draw-three game the planner cannot finish, played one every 0.075 s with the table's
// animations three times faster, while the table only watches.
class SessionAutocomplete {
public:
    SessionAutocomplete(const rt::Component& host, SessionSounds& sounds, SessionViews& views)
        : host_(host), sounds_(sounds), views_(views) {}

    // The game's latest offer (none: nothing to finish).
    void Offer(std::shared_ptr<const ActionList> actions) { autocompleteBatch_ = std::move(actions); }
    bool Offered() const { return autocompleteBatch_ && !autocompleteBatch_->empty(); }
    const std::shared_ptr<const ActionList>& autocompleteBatch() const { return autocompleteBatch_; }
    const ActionList& executingAutocompleteBatch() const { return executingAutocompleteBatch_; }

    // Plays the planner's offer.
    void Start(Solitaire& game);
    // Plays the solver's steps; should the table stop fitting them, the game goes back to the
    // player.
    void StartSolverFinish(Solitaire& game, std::vector<solver::Step> steps, ISessionToolbar* toolbar);

private:
    void Begin(Solitaire& game);
    bool Retired() const { return host_.Owner().IsDestroyed(); }
    rt::Task<void> AutocompleteRoutine(Solitaire& game);
    rt::Task<void> SolverFinishRoutine(Solitaire& game, std::vector<solver::Step> steps, ISessionToolbar* toolbar);

    const rt::Component& host_;  // the session: its object holds the views, timers and routines
    SessionSounds& sounds_;
    SessionViews& views_;
    std::shared_ptr<const ActionList> autocompleteBatch_;
    ActionList executingAutocompleteBatch_;
};

}  // namespace solitaire
