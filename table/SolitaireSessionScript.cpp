/*
 * Runs one table session by joining the game model to its views, sounds, toolbar and helpers.
 * Touches and commands go to the model, directly or through input_, and the model's events come
 * back to move the views and set the texts. NewGame and ResumeGame both end in SetupSession, which
 * builds the views before subscribing, because the event handlers look views up. The frame steps
 * drive the clock, the idle reminder and the advice. Subscriptions to preferences and other shared
 * events last from OnEnable to OnDisable, while those on the model are made again for each game.
 */
#include "table/SolitaireSessionScript.h"

#include "engine/DealThreeSolitaire.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/Promise.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/SessionTexts.h"
#include "table/StackScript.h"

namespace solitaire {

namespace {

Preferences& Prefs() { return Preferences::Instance(); }

}  // namespace

// ---------------------------------------------------------------- starting

void SolitaireSessionScript::NewGame(std::optional<Deck> deck) {
    if (hooks.cleanupStoredGame) hooks.cleanupStoredGame();
    // A deal of its own (a stored game that could not be restored) takes a seed from the whole range,
    // as every other new deal does.
    const SeedClock& clock = seedClock ? *seedClock : SeedClock::Local();
    Deck d = deck ? *deck : Deck::GetRandomDeck(clock.WholeRangeSeed(), clock);
    auto shared = std::make_shared<const Deck>(std::move(d));
    const ScoringSetup scoring = NewGameScoring(Prefs());
    // The class chosen here settles the drawing rule for the whole game.
    if (Prefs().DealThreeCards())
        game_ = std::make_unique<DealThreeSolitaire>(shared, scoring);
    else
        game_ = std::make_unique<Solitaire>(shared, scoring);
    CarryCumulativeScore(*game_);  // the deal's save stores the opening score at once
    game_->DealCards();
    // Without a hook a Dummy manager is put in, so the game gets a manager either way.
    game_->ReplacePersistenceManager(hooks.makePersistenceManager ? hooks.makePersistenceManager()
                                                                  : std::make_shared<Manager::Dummy>());
    SetupSession();
}

void SolitaireSessionScript::ResumeGame(std::shared_ptr<GameState::Game> data) {
    try {
        auto restored = Solitaire::Deserialize(std::move(data));
        CarryCumulativeScore(*restored);
        // Replaced before SetupSession, so whatever the set-up triggers in the game already meets
        // the new manager.
        restored->ReplacePersistenceManager(hooks.makePersistenceManager ? hooks.makePersistenceManager()
                                                                         : std::make_shared<Manager::Dummy>());
        game_ = std::move(restored);
        SetupSession();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::Gameplay, std::string("ResumeGame Exception: ") + e.what());
        // A throw from SetupSession can leave views that point at the failed game, so they are
        // cleared before that game is freed. NewGame then deals a fresh one. Only std::exception
        // is caught; anything thrown by this NewGame goes on to the caller.
        views_.Clear();
        game_.reset();
        NewGame();
    }
}

// A cumulative Vegas game hands its score out on every save; it is the next game's opening.
void SolitaireSessionScript::CarryCumulativeScore(Solitaire& g) {
    // The handler captures nothing, so it does not depend on the session being alive when a save
    // reports its score.
    g.OnCumulativeScoreChanged += [](int score) { Prefs().SetCumulativeScore(score); };
}

void SolitaireSessionScript::SetupSession() {
    win_.Reset();
    // Has to come before SubscribeToGame: the handlers find their views in the maps this fills.
    views_.Build(
        *game_, [this](CardScript& card) { RecordCard(card); }, [this](rt::SceneObject& o) { OnStackClicked(o); });
    SubscribeToGame();
    // The toolbar handlers are in place by now, so the opening values arrive through the same
    // events that update them later.
    game_->NotifyAboutScoreAndTime();
    advice_.Reset(toolbar);
    // After the subscription, so that an offer is heard, and after the reset, so that the advice
    // learns of it in its new state.
    game_->CheckAutocomplete();
    clock_.StartCounting();
    if (toolbar) {
        toolbar->SetTextNoMoreMovesActive(false);
        if (!Prefs().PlayingDaily().empty())
            toolbar->ShowDailyStats();
        else
            toolbar->HideDailyStats();
    }
}

// Called by the view builder for each new card view. All cards share the one locks_ object, so a
// lock set there holds for the whole table.
void SolitaireSessionScript::RecordCard(CardScript& card) {
    card.locks = locks_;
    // The click count is read when the event fires, not when the handler is added.
    card.MouseClicked += [this, &card](rt::SceneObject& o) { OnCardClicked(o, card.Clicks()); };
    card.MouseReleased += [this](rt::SceneObject& o) { OnCardDropped(o); };
}

void SolitaireSessionScript::OnLeftHandModeChanged() {
    if (!game_) return;
    // Both calls are needed: the first makes the new layout and leaves the stack views parked on
    // the table object, the second hangs them on the new anchors.
    views_.SetupTable();
    views_.LayoutStacks();
}

void SolitaireSessionScript::SlideToFan(const StackConfiguration& fan, bool portrait) {
    // Compared before the next line overwrites the old fan. Afterwards both sides would be equal,
    // and a changed pitch would never reach the layout.
    const bool pitchChanged = StackLayout::StackSpacing(fan, portrait) != StackLayout::StackSpacing(stackConfiguration, portrait);
    stackConfiguration = fan;
    // Twice the normal move time: a MoveTime of 0.2 s gives a slide of 0.4 s.
    views_.SlideToFan(AnimationSettingsScript::Instance().Expansion.MoveTime * 2, pitchChanged);
}

// ---------------------------------------------------------------- model events

void SolitaireSessionScript::SubscribeToGame() {
    Solitaire& g = *game_;
    // The views subscribe first and the checks at the end of this method. This counts on handlers
    // running in the order they were added; checks placed earlier would compare views that have
    // not reacted yet.
    FollowViews(g);
    g.OnGameScoreChanged += [this](int score) {
        if (toolbar) toolbar->SetScoreText(SessionTexts::Score(score));
    };
    g.OnGameTimeChanged += [this](int seconds) {
        if (toolbar) toolbar->SetTimeText(SessionTexts::Time(seconds));
    };
    g.OnMoveCountChanged += [this](int moves) {
        if (toolbar) toolbar->SetMovesText(SessionTexts::Moves(moves));
    };
    g.OnGameWon += [this](std::shared_ptr<Entities::Game> record) {
        hints_.RemoveGlow();
        // Outside solitaire95 an empty list of animations is passed on.
        win_.OnGameWon(*game_, std::move(record), toolbar,
                       solitaire95 ? winAnimations : std::vector<WinAnimationMaker>{});
    };
    g.OnGameLost += [this](std::shared_ptr<Entities::Game>) {
        if (hooks.onGameLostAnalytics && game_) hooks.onGameLostAnalytics(*game_);
    };
    g.OnAutocompleteAvailable += [this](std::shared_ptr<const ActionList> actions) {
        // An empty offer (every card already home) is nothing to finish: no button.
        bool offered = actions != nullptr && !actions->empty();
        advice_.PlannerOffered();  // the button follows this offer now
        if (toolbar) toolbar->SetAutocompleteButtonEnabled(offered && !game_->WatchOnly() && !game_->Won);
        // The list is moved away here, so the tests on it above have to come first.
        autocomplete_.Offer(std::move(actions));
    };
    g.OnMoveCountIncreased += [this] {
        if (hooks.onMoveCounted) hooks.onMoveCounted();
    };
    g.OnWatchOnlyChanged += [this](bool watchOnly) {
        // Only entering watch-only is handled. Whoever leaves that state has to turn the touch
        // areas and the buttons on again, as this handler does not.
        if (!watchOnly) return;
        views_.SwitchTouchAreas(false);
        if (toolbar) {
            toolbar->SetBottomButtonsEnabled(false);
            toolbar->SetAutocompleteButtonEnabled(false);
        }
    };
    CheckViewPromises(g);
}

// The views turn, fan and move with the piles, with a sound for each.
void SolitaireSessionScript::FollowViews(Solitaire& g) {
    g.OnCardFlipped += [this](Stack& s, int count) {
        if (auto* v = GetStackObject(s)) v->FlipCard(count);
        sounds_.PlayRandom(clips.flipCardSounds);
        // The stock mark can come into view only when the pile has run out of face-down cards, so
        // other flips skip the update.
        if (s.FaceDown.empty()) views_.UpdateWasteSprite();
    };
    g.OnCardUnFlipped += [this](Stack& s, int count) {
        if (auto* v = GetStackObject(s)) v->FlopCard(count);
        sounds_.PlayRandom(clips.flipCardSounds);
        // No test here, unlike the flip above: a card turned face down again may have to hide the
        // mark.
        views_.UpdateWasteSprite();
    };
    g.OnStackRotated += [this](Stack& s) {
        if (auto* v = GetStackObject(s)) v->Rotate();
        sounds_.PlayRandom(clips.flipCardSounds);
        views_.UpdateWasteSprite();
    };
    g.OnStackUnRotated += [this](Stack& s) {
        if (auto* v = GetStackObject(s)) v->UnRotate();
        sounds_.PlayRandom(clips.flipCardSounds);
        views_.UpdateWasteSprite();
    };
    g.OnCardMoved += [this](const Card& c, Stack& target, Stack& source) { OnCardMoved(c, target, source); };
}

// The views follow each change at once (animations only move them): once the reactions have
// run, the touched views must hold their piles' cards.
void SolitaireSessionScript::CheckViewPromises(Solitaire& g) {
    // With kPromisesChecked false no handler is added, and the checks cost nothing during play.
    if constexpr (kPromisesChecked) {
        auto matches = [this](Stack& s) {
            if (auto* v = GetStackObject(s)) v->PromiseChainMatchesStack();
        };
        // A move changes two piles, so both views are checked.
        g.OnCardMoved += [matches](const Card&, Stack& target, Stack& source) { matches(target), matches(source); };
        g.OnCardFlipped += [matches](Stack& s, int) { matches(s); };
        g.OnCardUnFlipped += [matches](Stack& s, int) { matches(s); };
        g.OnStackRotated += [matches](Stack& s) { matches(s); };
        g.OnStackUnRotated += [matches](Stack& s) { matches(s); };
    }
}

// Brings the views in line with a move the model has already made, then picks the sounds.
void SolitaireSessionScript::OnCardMoved(const Card& card, Stack& target, Stack& source) {
    CardScript* view = GetCardObject(card);
    StackScript* to = GetStackObject(target);
    StackScript* from = GetStackObject(source);
    // If one of the three views is missing, the move is neither shown nor heard.
    if (!view || !to || !from) return;
    // The card joins its new pile before either pile is condensed, so both are spaced for the
    // cards they now hold.
    to->AppendStack(*view, true);
    to->CondenseStack(0, true);
    from->CondenseStack(0, true);
    // A streak of 0 makes no sound, as PlayStreak ignores it; a streak of 3 plays the third clip.
    // While the game is watch-only the streak clips are left out.
    if (!game_->WatchOnly()) sounds_.PlayStreak(game_->FoundationStreak);
    // One test with "or", so a move from the waste to a column, which meets both halves, still
    // plays a single clip. Moves between two foundations meet neither half and get theirs from the
    // next line.
    if (game_->IsWaste(source) || game_->IsTableau(target)) sounds_.PlayRandom(clips.flipCardSounds);
    if (game_->IsFoundation(source) && game_->IsFoundation(target)) sounds_.PlayRandom(clips.flipCardSounds);
}

// ---------------------------------------------------------------- touches

void SolitaireSessionScript::OnCardClicked(rt::SceneObject& cardObject, int clicks) {
    clock_.ResetReminder();
    CardScript* view = cardObject.Get<CardScript>();
    if (!view || !game_ || GameOver()) return;
    input_.OnCardClicked(*game_, *view, clicks);
}

void SolitaireSessionScript::OnCardDropped(rt::SceneObject& cardObject) {
    CardScript* view = cardObject.Get<CardScript>();
    if (!view || !game_) return;
    if (GameOver()) {  // the cards stay where they lie
        // The drop does not reach input_ any more; only the offset of the dragged element is set
        // back to zero.
        if (rt::SceneObject* element = view->Element()) element->SetLocalPosition({0, 0, 0});
        return;
    }
    input_.OnCardDropped(*game_, *view);
    clock_.ResetReminder();
}

void SolitaireSessionScript::OnStackClicked(rt::SceneObject& stackObject) {
    if (Paused() || !game_ || GameOver()) return;
    clock_.ResetReminder();
    input_.OnStackClicked(*game_, stackObject);
}

void SolitaireSessionScript::MoveCardToStack(CardScript& card, StackScript& stack) {
    if (game_) input_.MoveCardToStack(*game_, card, stack);
}

// ---------------------------------------------------------------- commands

void SolitaireSessionScript::Pause() { clock_.Pause(); }
void SolitaireSessionScript::Resume() { clock_.Resume(); }

void SolitaireSessionScript::OnUndoClick() {
    if (!game_ || GameOver()) return;
    // The turn is asked for last, so a click refused by the tests above does not use it up.
    if (clock_.TakeUndoTurn(undoFreezeTimeout)) game_->Undo();
}

// Throttled with undo: the two take turns on the same steps.
void SolitaireSessionScript::OnRedoClick() {
    // CanRedo is tested before a turn is taken, so a click with nothing to redo does not hold back
    // the next undo.
    if (!game_ || GameOver() || !game_->CanRedo()) return;
    if (!clock_.TakeUndoTurn(undoFreezeTimeout)) return;
    // Refused only for a recycle the scoring no longer allows: told as a tap on the stock is.
    if (!game_->Redo()) hooks.TellVegasRecycle();
}

void SolitaireSessionScript::OnMouseDownEvent() {
    hints_.RemoveGlow();
    clock_.ResetReminder();
}

// Serves both the player's request and the automatic one. They differ only when there is no hint
// to give: the automatic one then stays silent, while a request brings up the no-more-moves
// notice.
void SolitaireSessionScript::ShowHint(bool autoHint) {
    if (!game_ || GameOver()) return;
    hints_.Clear();
    // Runs before LostNoticeShown is read below, since the choice is given the toolbar and may
    // bring the advice up to date.
    ActionList actions = advice_.ChooseHint(*game_, InPlay(), toolbar);
    if (!actions.empty())
        hints_.Show(*game_, actions);
    else if (!autoHint)
        hints_.ShowNoMoreMoves(toolbar, advice_.LostNoticeShown());
}

void SolitaireSessionScript::UndoToWinnable() {
    if (!game_ || GameOver() || game_->WatchOnly()) return;
    // Empty when no way back is on offer; the call then leaves the glow, the reminder and the game
    // as they are.
    std::optional<int> undos = advice_.UndosOffered();
    if (!undos) return;
    hints_.RemoveGlow();
    clock_.ResetReminder();
    // An answer of 4 calls Undo four times, or fewer if the history is empty sooner.
    for (int i = 0; i < *undos && !game_->History.empty(); ++i) game_->Undo();
    // The loop calls Undo directly and so passes by the throttle of OnUndoClick. Holding undo here
    // keeps a quick further click from going back past the position just reached.
    clock_.HoldUndo(undoFreezeTimeout);
    // The position undone to is known: the notice goes at once.
    advice_.Follow(*game_, InPlay(), toolbar);
}

void SolitaireSessionScript::OnAutocompleteClick() {
    if (!game_ || GameOver() || game_->WatchOnly()) return;
    // The planner's offer comes first; the solver's steps are used only when the planner has none.
    // With neither on offer the call still goes to Start.
    if (advice_.SolverFinishOffered() && !autocomplete_.Offered())
        autocomplete_.StartSolverFinish(*game_, advice_.TakeFinish(), toolbar);
    else
        autocomplete_.Start(*game_);
}

void SolitaireSessionScript::AnimateCardDeal() {
    if (game_) deal_.Start(*game_, views_, sounds_, Owner());
}

bool SolitaireSessionScript::TakesCards() const {
    return !GameOver() && !Retired() && !locks_->IsCardsLock() && !DealAnimationRunning();
}

// game_ is tested first because the other tests dereference it. A game that is finishing itself is
// watch-only and so does not count as in play.
bool SolitaireSessionScript::InPlay() const { return game_ && !game_->WatchOnly() && !GameOver() && !game_->Won; }

// ---------------------------------------------------------------- frame steps

void SolitaireSessionScript::FixedUpdate(double) {
    if (game_ && !Retired()) clock_.FixedStep(*game_);
}

void SolitaireSessionScript::Update(double dt) {
    // The clock moves on even for a retired session; the reminder and the advice below stop.
    clock_.Advance(dt);
    if (Retired()) return;
    CheckAutoHint(dt);
    if (game_) advice_.Frame(*game_, Paused(), InPlay(), autocomplete_.Offered(), toolbar);
}

void SolitaireSessionScript::CheckAutoHint(double dt) {
    // A first timeout of zero or less turns the reminder off.
    if (hintFirstAttractTimeout <= 0) return;
    // Worked out and handed to CountIdle instead of returning early, so the clock also hears of
    // the frames that are not idle. An undo being held, a freeze or a card being dragged each
    // count as activity.
    const bool idle = !Paused() && game_ && !game_->WatchOnly() && !GameOver() && !clock_.UndoHeld() &&
                      !locks_->IsFreezed() && !CardScript::DragIsActive;
    // CountIdle stands before the toolbar test, so idle time is counted even with no toolbar to
    // show the reminder.
    if (clock_.CountIdle(dt, idle, hintFirstAttractTimeout, hintRepeatAttractTimeout) && toolbar)
        toolbar->AttractAttentionToHint();
}

double SolitaireSessionScript::SecondsUntilWake() const { return advice_.SecondsUntilWake(Paused(), InPlay()); }

// ---------------------------------------------------------------- activity

void SolitaireSessionScript::OnEnable() {
    // A second call without an OnDisable between would add every handler twice, and each change
    // would then be answered twice.
    if (subscribed_) return;
    subscribed_ = true;
    auto& prefs = Prefs();
    preferenceSubscriptions_.emplace_back(prefs.LeftHandModeChanged, [this] { OnLeftHandModeChanged(); });
    preferenceSubscriptions_.emplace_back(prefs.SoundEnabledChanged, [] { SessionSounds::ApplySoundSwitch(); });
    preferenceSubscriptions_.emplace_back(prefs.CardBackgroundChanged, [this] { views_.UpdateCardBackgrounds(); });
    preferenceSubscriptions_.emplace_back(TableEnvironment::OrientationChanged(), [this] { OnOrientationChanged(); });
    preferenceSubscriptions_.emplace_back(CardScript::OnMouseDownEvent(), [this] { OnMouseDownEvent(); });
    preferenceSubscriptions_.emplace_back(CardScript::OnPlayCard(), [this] {
        if (hooks.onPlayCard) hooks.onPlayCard();
    });
    // The preference may have changed while nothing was subscribed, so it is applied once now
    // instead of waiting for the next change.
    SessionSounds::ApplySoundSwitch();
    clock_.Resume();
}

void SolitaireSessionScript::OnDisable() {
    // Dropping the list ends the subscriptions. Their handlers hold a pointer to this session, so
    // they must not outlive it; the cleared flag lets OnEnable subscribe again.
    preferenceSubscriptions_.clear();
    subscribed_ = false;
}

void SolitaireSessionScript::OnDestroy() {
    preferenceSubscriptions_.clear();
    views_.DestroyLayout();
    // The time scale and the drag flag are shared state that outlives the session. Left as they
    // were, the next table could start at a finish's faster pace, or take a card as still being
    // dragged and never count as idle.
    TableAnim::SetTimeScale(1.0);
    CardScript::DragIsActive = false;
}

}  // namespace solitaire
