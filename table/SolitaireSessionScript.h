#pragma once
#include "cards/Deck.h"
#include "cards/SeedClock.h"
#include "engine/Solitaire.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"
#include "sound/SoundManager.h"
#include "table/SessionToolbar.h"
#include "table/StackLayout.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"
#include "table/WinAdvisor.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solitaire {

class CardScript;
class StackScript;
struct StackViewTemplate;
class TableScript;
class WinAnimation;

// The clips the session plays (sets are drawn from at random).
struct SessionClips {
    std::vector<sound::SoundEffect> dealCardsSounds, flipCardSounds, winGameSounds, cannotMoveSounds,
        noMoveSounds, foundationStreakSounds;
    sound::SoundEffect hintSound;
    sound::SoundEffect dealCardsSfx;  // the deal sound player's own clip
};

// What the session reports to, and asks of, the application around it. Each may be left empty.
struct SessionHooks {
    std::function<void(Solitaire&)> onGameWonAnalytics;   // SolitaireAnalytics.OnGameWon
    std::function<void(Solitaire&)> onGameLostAnalytics;  // SolitaireAnalytics.OnGameLost
    std::function<void()> onPlayCard;                     // the analytics event "PlayCard"
    std::function<void()> onMoveCounted;                  // every move the game counts (analytics)
    std::function<void(const std::string&, const std::string&)> showMessage;  // a modal notice
    std::function<std::shared_ptr<Manager>()> makePersistenceManager;       // default: a dummy
    std::function<void()> cleanupStoredGame;                                 // delete the stored game
    // Switches the keep-the-drawing surface on for the win animation.
    std::function<void()> enableDontClearAnimation;
    // A short buzz of the phone (milliseconds): a card that cannot go where it was dropped, a win.
    std::function<void(int)> buzz;
};

// Ties one running game to the table on screen: builds the views, turns touches into moves,
// follows the model's events with animations, sounds and toolbar texts, and runs the clock, the
// undo throttle, hints, the idle reminder, autocomplete, the deal animation and the win.
class SolitaireSessionScript : public rt::Component {
public:
    // ---- Set when built ----
    SessionClips clips;
    StackConfiguration stackConfiguration = TableMetrics::TableauConfiguration();
    float undoFreezeTimeout = 0.3f;
    float hintFirstAttractTimeout = 30.0f;
    float hintRepeatAttractTimeout = 15.0f;
    bool solitaire95 = true;
    // Win animations to choose from; each builds its component on the object it is given.
    std::vector<std::function<WinAnimation&(rt::SceneObject&)>> winAnimations;
    ISessionToolbar* toolbar = nullptr;
    SessionHooks hooks;
    // Where a random deal asked for without a deck takes its seed from.
    const SeedClock* seedClock = &SeedClock::Local();

    // ---- State ----
    std::unique_ptr<Solitaire> game;
    float hintTimeOut = 0;
    rt::SceneObject* Table = nullptr;
    StackScript* WasteStack = nullptr;
    std::vector<StackScript*> FoundationStacks;
    std::vector<StackScript*> TableauStacks;
    double fractionOfSecond = 0;  // the session's clock time of the last tick
    std::shared_ptr<const ActionList> autocompleteBatch;
    ActionList executingAutocompleteBatch;
    rt::ObjectRef glowHighlighter;
    rt::Tween hintAnimation;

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

    // ---- Called by the table ----
    // `clicks`: 2 for the second press of a double click, and so on (keys tap once).
    void OnCardClicked(rt::SceneObject& cardObject, int clicks = 1);
    void OnCardDropped(rt::SceneObject& cardObject);
    void OnStackClicked(rt::SceneObject& stackObject);
    CardScript* GetCardObject(const Card& card) const;
    StackScript* GetStackObject(const Stack& stack) const;
    void SetFreezeInput(float timeout);
    void MoveCardToStack(CardScript& card, StackScript& stack);

    // ---- Layout ----
    void SetupTable();
    void LayoutStacks();
    void UpdateStacksSpacing();
    void OnOrientationChanged();
    void OnLeftHandModeChanged();
    TableScript* Layout() const { return layout_; }
    bool DealThree() const;  // the game draws three

    // ---- Derived ----
    Game* GetGame() const { return game.get(); }
    std::shared_ptr<GameState::Game> entity() const { return game ? game->Entity() : nullptr; }
    bool GameOver() const { return gameOver_; }
    // The session's object is going away (it is destroyed at the end of the frame): the session
    // that replaces it already runs and owns the toolbar, so this one's clock, reminder and
    // routines must not run any more.
    bool Retired() const { return Owner().IsDestroyed(); }
    bool Paused() const { return locks_->paused; }
    // Scaled seconds until the clock's next tick is due (at most one second).
    double SecondsUntilNextTick() const { return fractionOfSecond + 1.0 - clockTime_; }
    const SessionLocks& Locks() const { return *locks_; }
    bool DealAnimationRunning() const;
    int CardCount() const { return static_cast<int>(cards_.size()); }
    const WinAdvisor& Advisor() const { return advisor_; }
    // Every frame while the solver still works on the table, so a sleeping window keeps it going.
    double SecondsUntilWake() const override;
    bool LostNoticeShown() const { return lostNoticeShown_; }
    bool SolverFinishOffered() const { return solverFinishOffered_; }

    // The clip played last, for tests: its name.
    const std::string& LastClip() const { return lastClip_; }
    int ClipsPlayed() const { return clipsPlayed_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate(double fixedDt) override;
    void Update(double dt) override;
    void OnDestroy() override;

private:
    void SetupSession();
    void SetupStacks();
    void DealCards();
    void SubscribeToGame();
    void CarryCumulativeScore(Solitaire& game);
    void LayoutWasteStack();
    StackViewTemplate WasteTemplate() const;
    void UpdateWasteSprite();
    void OnCardMoved(const Card& card, Stack& target, Stack& source);
    void OnGameWon(std::shared_ptr<Entities::Game> record);
    void WinSequence(std::shared_ptr<Entities::Game> record);
    void ShakeCard(CardScript& card);
    void CheckAutoHint(double dt);
    void ApplySoundSwitch();
    void SwitchTouchAreas(bool enabled);
    void HintItem(rt::SceneObject& target);
    void RemoveGlow();
    rt::Task<void> AutocompleteRoutine();
    // The solver's part (SolitaireSessionAdvice.cpp).
    bool SolverAdviceOn() const;
    bool AdvisorAtWork() const;  // on, and a game in play that the player moves
    void ResetAdvice();
    void AdviseFrame();
    ActionList ChooseHint();
    void UpdateLostNotice();
    void UpdateSolverFinish();
    void StartSolverFinish();
    rt::Task<void> SolverFinishRoutine(std::vector<solver::Step> steps);
    void Play(const sound::SoundEffect& effect);
    void PlayRandom(const std::vector<sound::SoundEffect>& set);
    void RecordCard(CardScript& card);
    std::vector<StackScript*> Candidates() const;
    static bool LeftHand();

    // Shared with the card views, which consult it before they react to a touch.
    std::shared_ptr<SessionLocks> locks_ = std::make_shared<SessionLocks>();
    // The scaled time this session has seen, frame by frame: the clock counts its seconds on
    // it, so that its ticks do not depend on how long the process ran before the session began.
    double clockTime_ = 0;
    TableScript* layout_ = nullptr;
    std::map<std::string, CardScript*> cards_;       // by card identifier
    std::map<const Stack*, StackScript*> stacks_;
    std::vector<Subscription<>> preferenceSubscriptions_;
    std::vector<Event<>::Token> gameTokens_;
    bool subscribed_ = false;
    bool gameOver_ = false;
    bool dealing_ = false;
    double dealEndsAt_ = 0;
    std::string lastClip_;
    int clipsPlayed_ = 0;
    std::vector<std::function<void()>> unsubscribe_;
    WinAdvisor advisor_;
    bool lostNoticeShown_ = false;
    bool lostUndoOffered_ = false;
    bool lostDealShown_ = false;  // the notice says the deal itself cannot be won
    bool solverFinishOffered_ = false;
    std::vector<Card> lastTapCards_;  // what the last tap moved and the card it uncovered
};

}  // namespace solitaire
