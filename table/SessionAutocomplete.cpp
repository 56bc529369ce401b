/*
 * Plays out the rest of a game one step at a time, with a pause before each. Both starts go
 * through Begin, which makes the game watch-only and speeds the animations up, then run a
 * coroutine on the host's object. One route executes the planner's stored actions, the other
 * replays solver steps and can hand the table back. A route that runs to its end has the game
 * check its state.
 */
#include "table/SessionAutocomplete.h"

#include "engine/Solitaire.h"
#include "table/Animations.h"
#include "table/SessionSounds.h"
#include "table/SessionToolbar.h"
#include "table/SessionViews.h"
#include "table/SolverSteps.h"

namespace solitaire {

namespace {

constexpr double StepSeconds = 0.075;

}  // namespace

void SessionAutocomplete::Begin(Solitaire& game) {
    // The watch-only reaction switches the table's touch areas and the bottom buttons off.
    game.SetWatchOnly(true);
    sounds_.PlayRandom(sounds_.Clips().dealCardsSounds);
    TableAnim::SetTimeScale(3.0);
}

void SessionAutocomplete::Start(Solitaire& game) {
    Begin(game);
    // A copy of the list, so an Offer arriving during playback does not change what is being
    // played.
    executingAutocompleteBatch_ = autocompleteBatch_ ? *autocompleteBatch_ : ActionList{};
    host_.Owner().StartTask(AutocompleteRoutine(game), "autocomplete");
}

rt::Task<void> SessionAutocomplete::AutocompleteRoutine(Solitaire& game) {
    const size_t count = executingAutocompleteBatch_.size();
    co_await rt::WaitSeconds(StepSeconds);
    for (size_t i = 0; i < count && !executingAutocompleteBatch_.empty(); ++i) {
        // The host's object may have been destroyed during the wait, so this is asked again after
        // each one.
        if (Retired()) co_return;
        auto action = executingAutocompleteBatch_.front();
        executingAutocompleteBatch_.erase(executingAutocompleteBatch_.begin());
        action->Do();
        game.TickMove();
        co_await rt::WaitSeconds(StepSeconds);
    }
    if (!Retired()) game.CheckGameStateChange(true);
}

void SessionAutocomplete::StartSolverFinish(Solitaire& game, std::vector<solver::Step> steps, ISessionToolbar* toolbar) {
    Begin(game);
    host_.Owner().StartTask(SolverFinishRoutine(game, std::move(steps), toolbar), "autocomplete");
}

// The steps are taken by value: the coroutine outlives the call that started it, and a reference
// would dangle after the first wait.
rt::Task<void> SessionAutocomplete::SolverFinishRoutine(Solitaire& game, std::vector<solver::Step> steps,
                                                        ISessionToolbar* toolbar) {
    co_await rt::WaitSeconds(StepSeconds);
    for (const solver::Step& step : steps) {
        if (Retired()) co_return;
        if (game.Won) break;
        if (!SolverSteps::Play(game, step)) {
            // The table no longer fits the solution: hand the game back to the player.
            game.SetWatchOnly(false);
            TableAnim::SetTimeScale(1.0);
            views_.SwitchTouchAreas(true);
            if (toolbar) toolbar->SetBottomButtonsEnabled(true);
            game.CheckGameStateChange(false);
            co_return;
        }
        co_await rt::WaitSeconds(StepSeconds);
    }
    if (!Retired()) game.CheckGameStateChange(true);
}

}  // namespace solitaire
