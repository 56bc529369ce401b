#pragma once
#include "cards/Deck.h"
#include "cards/SeedClock.h"
#include "engine/Solitaire.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"
#include "table/DealAnimation.h"
#include "table/HintDisplay.h"
#include "table/SessionAdvice.h"
#include "table/SessionAutocomplete.h"
#include "table/SessionClock.h"
#include "table/SessionHooks.h"
#include "table/SessionInput.h"
#include "table/SessionSounds.h"
#include "table/SessionToolbar.h"
#include "table/SessionViews.h"
#include "table/StackLayout.h"
#include "table/TablePlay.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"
#include "table/WinSequence.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class CardScript;
class StackScript;
class TableScript;

// Ties one running game to the table on screen. The work is done by its parts, one concern
// each: the views, touches and moves, the hint display, autocomplete, the clock with pause and
// the idle reminder, the deal and the win, and the solver's advice. The session creates the
// model, follows its events into the parts, and is what the rest of the program talks to; its
// state is read from outside, and changed only through its operations.
class SolitaireSessionScript : public rt::Component, public ITablePlay {
public:
    // ---- Set when built ----
    SessionClips clips;
    // The columns' fan; during a game it changes through SlideToFan.
    StackConfiguration stackConfiguration = TableMetrics::TableauConfiguration();
    float undoFreezeTimeout = 0.3f;
    float hintFirstAttractTimeout = 30.0f;
    float hintRepeatAttractTimeout = 15.0f;
    bool solitaire95 = true;
    // Win animations to choose from; each builds its component on the object it is given.
    std::vector<WinAnimationMaker> winAnimations;
    ISessionToolbar* toolbar = nullptr;
    SessionHooks hooks;
    // Where a random deal asked for without a deck takes its seed from.
    const SeedClock* seedClock = &SeedClock::Local();

    // ---- Called by the application ----
    void NewGame(std::optional<Deck> deck = std::nullopt);
    void ResumeGame(std::shared_ptr<GameState::Game> data);
    void AnimateCardDeal();
    void Pause();
    void Resume();
    void OnUndoClick();
    void OnRedoClick();
    void ShowHint(bool autoHint);
    void OnAutocompleteClick();
    void OnMouseDownEvent();
    // Takes the game back, by the player's own undos, to the last position the solver proved
    // winnable; only while the lost-game notice offers it.
    void UndoToWinnable();
    // The columns take a new fan (the room on screen changed), sliding to it.
    void SlideToFan(const StackConfiguration& fan, bool portrait);

    // ---- Called by the table ----
    // `clicks`: 2 for the second press of a double click, and so on (keys tap once).
    void OnCardClicked(rt::SceneObject& cardObject, int clicks = 1) override;
    void OnCardDropped(rt::SceneObject& cardObject);
    void OnStackClicked(rt::SceneObject& stackObject) override;
    CardScript* GetCardObject(const Card& card) const { return views_.GetCardObject(card); }
    StackScript* GetStackObject(const Stack& stack) const { return views_.GetStackObject(stack); }
    void SetFreezeInput(float timeout) { clock_.SetFreezeInput(timeout); }
    void MoveCardToStack(CardScript& card, StackScript& stack) override;

    // ---- Layout ----
    void OnOrientationChanged() { views_.OnOrientationChanged(); }
    void OnLeftHandModeChanged();
    TableScript* Layout() const { return views_.Layout(); }
    bool DealThree() const { return views_.DealThree(); }  // the game draws three

    // ---- Read ----
    // The running model (the model's own operations keep its rules).
    Solitaire* game() const { return game_.get(); }
    Game* GetGame() const { return game_.get(); }
    const Solitaire* Model() const override { return game_.get(); }
    bool TakesCards() const override;
    const SessionViews& Views() const override { return views_; }
    std::shared_ptr<GameState::Game> entity() const { return game_ ? game_->Entity() : nullptr; }
    rt::SceneObject* Table() const { return views_.Table(); }
    StackScript* WasteStack() const { return views_.WasteStack(); }
    const std::vector<StackScript*>& FoundationStacks() const { return views_.FoundationStacks(); }
    const std::vector<StackScript*>& TableauStacks() const { return views_.TableauStacks(); }
    float hintTimeOut() const { return clock_.hintTimeOut(); }
    double fractionOfSecond() const { return clock_.fractionOfSecond(); }
    const std::shared_ptr<const ActionList>& autocompleteBatch() const { return autocomplete_.autocompleteBatch(); }
    rt::SceneObject* glowHighlighter() const { return hints_.glowHighlighter(); }
    const rt::Tween& hintAnimation() const { return hints_.hintAnimation(); }
    bool GameOver() const { return win_.GameOver(); }
    // The session's object is going away (it is destroyed at the end of the frame): the session
    // that replaces it already runs and owns the toolbar, so this one's clock, reminder and
    // routines must not run any more.
    bool Retired() const { return Owner().IsDestroyed(); }
    bool Paused() const { return clock_.Paused(); }
    // Scaled seconds until the clock's next tick is due (at most one second).
    double SecondsUntilNextTick() const { return clock_.SecondsUntilNextTick(); }
    const SessionLocks& Locks() const { return *locks_; }
    bool DealAnimationRunning() const { return deal_.Running(); }
    int CardCount() const { return views_.CardCount(); }
    const WinAdvisor& Advisor() const { return advice_.Advisor(); }
    // Every frame while the solver still works on the table, so a sleeping window keeps it going.
    double SecondsUntilWake() const override;
    bool LostNoticeShown() const { return advice_.LostNoticeShown(); }
    bool SolverFinishOffered() const { return advice_.SolverFinishOffered(); }

    // The clip played last, for tests: its name.
    const std::string& LastClip() const { return sounds_.LastClip(); }
    int ClipsPlayed() const { return sounds_.ClipsPlayed(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate(double fixedDt) override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void SetupSession();
    void SubscribeToGame();
    void FollowViews(Solitaire& g);
    void CheckViewPromises(Solitaire& g);
    void CarryCumulativeScore(Solitaire& game);
    void OnCardMoved(const Card& card, Stack& target, Stack& source);
    void RecordCard(CardScript& card);
    // The player moves the game: it is not watch-only, not won, not over.
    bool InPlay() const;
    void CheckAutoHint(double dt);

    std::unique_ptr<Solitaire> game_;
    // Shared with the card views, which consult it before they react to a touch.
    std::shared_ptr<SessionLocks> locks_ = std::make_shared<SessionLocks>();
    SessionSounds sounds_{clips};
    SessionViews views_{*this, stackConfiguration};
    SessionClock clock_{*locks_};
    SessionInput input_{views_, sounds_, *locks_, hooks};
    HintDisplay hints_{*this, views_, sounds_, clock_};
    SessionAutocomplete autocomplete_{*this, sounds_, views_};
    DealAnimation deal_;
    WinSequence win_{*this, views_, sounds_, hooks};
    SessionAdvice advice_;
    std::vector<Subscription<>> preferenceSubscriptions_;
    bool subscribed_ = false;
};

}  // namespace solitaire
