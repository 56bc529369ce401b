#include "table/SolitaireSessionScript.h"

#include "engine/DealThreeSolitaire.h"
#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/Promise.h"
#include "platform/Random.h"
#include "platform/runtime/Scene.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/SessionTexts.h"
#include "table/SpriteNames.h"
#include "table/StackScript.h"
#include "table/TableEnvironment.h"
#include "table/TableScript.h"
#include "table/TableTemplates.h"
#include "table/WinAnimation.h"

#include <algorithm>
#include <cmath>

namespace solitaire {

namespace {

AnimationSettingsScript& Settings() { return AnimationSettingsScript::Instance(); }
Preferences& Prefs() { return Preferences::Instance(); }
double Now() { return SessionLocks::Now(); }
constexpr float Pi = 3.14159265358979f;
// How long the phone buzzes: a short tick for a card sent back, a longer one for a win.
constexpr int IllegalDropBuzzMs = 30;
constexpr int WinBuzzMs = 120;
constexpr const char* VegasRecycleMessage =
    "Because of Vegas Scoring, you can only go through the stock a limited number of times. "
    "You can change scoring type in settings";

}  // namespace

bool SolitaireSessionScript::LeftHand() { return Prefs().LeftHandMode(); }

// ---------------------------------------------------------------- starting

void SolitaireSessionScript::NewGame(std::optional<Deck> deck) {
    if (hooks.cleanupStoredGame) hooks.cleanupStoredGame();
    // A deal of its own (a stored game that could not be restored) takes a seed from the whole range,
    // as every other new deal does.
    const SeedClock& clock = seedClock ? *seedClock : SeedClock::Local();
    Deck d = deck ? *deck : Deck::GetRandomDeck(clock.WholeRangeSeed(), clock);
    auto shared = std::make_shared<const Deck>(std::move(d));
    const ScoringSetup scoring = NewGameScoring(Prefs());
    if (Prefs().DealThreeCards())
        game = std::make_unique<DealThreeSolitaire>(shared, scoring);
    else
        game = std::make_unique<Solitaire>(shared, scoring);
    CarryCumulativeScore(*game);  // the deal's save stores the opening score at once
    game->DealCards();
    game->ReplacePersistenceManager(hooks.makePersistenceManager ? hooks.makePersistenceManager()
                                                                 : std::make_shared<Manager::Dummy>());
    SetupSession();
}

void SolitaireSessionScript::ResumeGame(std::shared_ptr<GameState::Game> data) {
    try {
        auto restored = Solitaire::Deserialize(std::move(data));
        CarryCumulativeScore(*restored);
        restored->ReplacePersistenceManager(hooks.makePersistenceManager ? hooks.makePersistenceManager()
                                                                         : std::make_shared<Manager::Dummy>());
        game = std::move(restored);
        SetupSession();
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::Gameplay, std::string("ResumeGame Exception: ") + e.what());
        if (Table) {
            Table->Destroy();
            Table = nullptr;
        }
        game.reset();
        NewGame();
    }
}

// A cumulative Vegas game hands its score out on every save; it is the next game's opening.
void SolitaireSessionScript::CarryCumulativeScore(Solitaire& g) {
    g.OnCumulativeScoreChanged += [](int score) { Prefs().SetCumulativeScore(score); };
}

void SolitaireSessionScript::SetupSession() {
    gameOver_ = false;
    SetupTable();
    SetupStacks();
    LayoutStacks();
    DealCards();
    SubscribeToGame();
    game->NotifyAboutScoreAndTime();
    ResetAdvice();
    game->CheckAutocomplete();
    fractionOfSecond = clockTime_;
    if (toolbar) {
        toolbar->SetTextNoMoreMovesActive(false);
        if (!Prefs().PlayingDaily().empty())
            toolbar->ShowDailyStats();
        else
            toolbar->HideDailyStats();
    }
}

// ---------------------------------------------------------------- table set-up

void SolitaireSessionScript::SetupTable() {
    rt::SceneObject* root = rt::Scene::Instance().Find("SessionTableRoot");
    if (!root) root = &rt::Scene::Instance().CreateObject("SessionTableRoot");
    if (!Table) Table = &Owner().CreateChild("Stacks");  // the stack views survive layout changes
    if (layout_) {
        rt::SceneObject& old = layout_->Owner();
        // The stack views move to the new layout in this frame; keep them out of the old one.
        for (auto& [model, view] : stacks_) view->Owner().SetParent(Table, true);
        old.SetParent(nullptr, false);
        old.Destroy();
    }
    layout_ = &TableScript::Instantiate(*root, LeftHand());
}

void SolitaireSessionScript::SetupStacks() {
    auto make = [&](const std::string& name, const StackViewTemplate& t, Stack& model) -> StackScript& {
        rt::SceneObject& object = Table->CreateChild(name);
        StackScript& view = StackScript::Create(object, t);
        view.Stack = &model;
        view.leftHand = [] { return SolitaireSessionScript::LeftHand(); };
        stacks_[&model] = &view;
        return view;
    };
    TableauStacks.clear();
    FoundationStacks.clear();
    for (int i = 0; i < Solitaire::kTableauCount; ++i)
        TableauStacks.push_back(&make(game->Tableau[i]->Uid, TableTemplates::Tableau(), *game->Tableau[i]));
    WasteStack = &make("Waste", WasteTemplate(), *game->Waste);
    WasteStack->IsWaste = true;
    WasteStack->MouseClicked += [this](rt::SceneObject& o) { OnStackClicked(o); };
    for (int k = 0; k < Solitaire::kFoundationCount; ++k)
        FoundationStacks.push_back(&make(game->Foundations[k]->Uid, TableTemplates::Foundation(), *game->Foundations[k]));
}

// A stack view sits on its anchor: the anchor carries the place.
static void HangOn(rt::SceneObject& view, rt::SceneObject* anchor) {
    view.SetParent(anchor, false);
    view.SetLocalPosition({0, 0, 0});
}

void SolitaireSessionScript::LayoutStacks() {
    for (int i = 0; i < 7; ++i) HangOn(TableauStacks[i]->Owner(), layout_->tableau[i]);
    LayoutWasteStack();
    for (int k = 0; k < 4; ++k) HangOn(FoundationStacks[k]->Owner(), layout_->foundations[k]);
    UpdateStacksSpacing();
}

void SolitaireSessionScript::LayoutWasteStack() {
    HangOn(WasteStack->Owner(), layout_->waste);
    UpdateWasteSprite();
}

void SolitaireSessionScript::UpdateWasteSprite() {
    if (!layout_ || !layout_->wasteSprite || !game) return;
    bool empty = game->Waste->FaceDown.empty();
    layout_->wasteSprite->SetEnabled(empty);
    layout_->wasteSprite->sprite = game->CanRotateStack() ? SpriteNames::Recycle : SpriteNames::Blocked;
}

bool SolitaireSessionScript::DealThree() const {
    return game && dynamic_cast<const Stack::DealThree*>(game->Waste.get()) != nullptr;
}

StackViewTemplate SolitaireSessionScript::WasteTemplate() const {
    return TableTemplates::Waste(StackLayout::StackSpacing(stackConfiguration, TableEnvironment::IsPortrait()) / 6,
                                 DealThree());
}

void SolitaireSessionScript::UpdateStacksSpacing() {
    if (!layout_) return;
    layout_->UpdateStacksSpacing(stackConfiguration, TableEnvironment::IsPortrait(), LeftHand(), DealThree());
    if (WasteStack) WasteStack->SetTemplates(WasteTemplate());
    for (auto& [model, view] : stacks_) view->ApplyHorizontalOffsets();
}

void SolitaireSessionScript::OnOrientationChanged() {
    for (auto* v : TableauStacks) v->CondenseStack(0, false);
    for (auto* v : FoundationStacks) v->CondenseStack(0, false);
    if (WasteStack) WasteStack->CondenseStack(0, false);
    UpdateStacksSpacing();
}

void SolitaireSessionScript::OnLeftHandModeChanged() {
    if (!game) return;
    SetupTable();
    LayoutStacks();
}

void SolitaireSessionScript::RecordCard(CardScript& card) {
    cards_[card.Card().Id()] = &card;
    card.locks = locks_;
    card.MouseClicked += [this, &card](rt::SceneObject& o) { OnCardClicked(o, card.Clicks()); };
    card.MouseReleased += [this](rt::SceneObject& o) { OnCardDropped(o); };
}

void SolitaireSessionScript::DealCards() {
    auto record = [this](CardScript& c) { RecordCard(c); };
    WasteStack->AddCards(record, nullptr);
    for (auto* f : FoundationStacks) f->AddCards(record, nullptr);
    for (auto* t : TableauStacks) t->AddCards(record, &stackConfiguration);
}

CardScript* SolitaireSessionScript::GetCardObject(const Card& card) const {
    auto it = cards_.find(card.Id());
    return it == cards_.end() ? nullptr : it->second;
}

StackScript* SolitaireSessionScript::GetStackObject(const Stack& stack) const {
    auto it = stacks_.find(&stack);
    return it == stacks_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- model events

void SolitaireSessionScript::SubscribeToGame() {
    Solitaire& g = *game;
    g.OnCardFlipped += [this](Stack& s, int count) {
        if (auto* v = GetStackObject(s)) v->FlipCard(count);
        PlayRandom(clips.flipCardSounds);
        if (s.FaceDown.empty()) UpdateWasteSprite();
    };
    g.OnCardUnFlipped += [this](Stack& s, int count) {
        if (auto* v = GetStackObject(s)) v->FlopCard(count);
        PlayRandom(clips.flipCardSounds);
        UpdateWasteSprite();
    };
    g.OnStackRotated += [this](Stack& s) {
        if (auto* v = GetStackObject(s)) v->Rotate();
        PlayRandom(clips.flipCardSounds);
        UpdateWasteSprite();
    };
    g.OnStackUnRotated += [this](Stack& s) {
        if (auto* v = GetStackObject(s)) v->UnRotate();
        PlayRandom(clips.flipCardSounds);
        UpdateWasteSprite();
    };
    g.OnCardMoved += [this](const Card& c, Stack& target, Stack& source) { OnCardMoved(c, target, source); };
    g.OnGameScoreChanged += [this](int score) {
        if (toolbar) toolbar->SetScoreText(SessionTexts::Score(score));
    };
    g.OnGameTimeChanged += [this](int seconds) {
        if (toolbar) toolbar->SetTimeText(SessionTexts::Time(seconds));
    };
    g.OnMoveCountChanged += [this](int moves) {
        if (toolbar) toolbar->SetMovesText(SessionTexts::Moves(moves));
    };
    g.OnGameWon += [this](std::shared_ptr<Entities::Game> record) { OnGameWon(std::move(record)); };
    g.OnGameLost += [this](std::shared_ptr<Entities::Game>) {
        if (hooks.onGameLostAnalytics && game) hooks.onGameLostAnalytics(*game);
    };
    g.OnAutocompleteAvailable += [this](std::shared_ptr<const ActionList> actions) {
        // An empty offer (every card already home) is nothing to finish: no button.
        bool offered = actions != nullptr && !actions->empty();
        solverFinishOffered_ = false;  // the button follows this offer now
        if (toolbar) toolbar->SetAutocompleteButtonEnabled(offered && !game->WatchOnly() && !game->Won);
        autocompleteBatch = std::move(actions);
    };
    g.OnMoveCountIncreased += [this] {
        if (hooks.onMoveCounted) hooks.onMoveCounted();
    };
    g.OnWatchOnlyChanged += [this](bool watchOnly) {
        if (!watchOnly) return;
        SwitchTouchAreas(false);
        if (toolbar) {
            toolbar->SetBottomButtonsEnabled(false);
            toolbar->SetAutocompleteButtonEnabled(false);
        }
    };
    // The views follow each change at once (animations only move them): once the reactions
    // above have run, the touched views must hold their piles' cards.
    if constexpr (kPromisesChecked) {
        auto matches = [this](Stack& s) {
            if (auto* v = GetStackObject(s)) v->PromiseChainMatchesStack();
        };
        g.OnCardMoved += [matches](const Card&, Stack& target, Stack& source) { matches(target), matches(source); };
        g.OnCardFlipped += [matches](Stack& s, int) { matches(s); };
        g.OnCardUnFlipped += [matches](Stack& s, int) { matches(s); };
        g.OnStackRotated += [matches](Stack& s) { matches(s); };
        g.OnStackUnRotated += [matches](Stack& s) { matches(s); };
    }
}

void SolitaireSessionScript::OnCardMoved(const Card& card, Stack& target, Stack& source) {
    CardScript* view = GetCardObject(card);
    StackScript* to = GetStackObject(target);
    StackScript* from = GetStackObject(source);
    if (!view || !to || !from) return;
    to->AppendStack(*view, true);
    to->CondenseStack(0, true);
    from->CondenseStack(0, true);
    if (game->FoundationStreak > 0 && !game->WatchOnly() && !clips.foundationStreakSounds.empty()) {
        int count = static_cast<int>(clips.foundationStreakSounds.size());
        Play(clips.foundationStreakSounds[std::min(count, game->FoundationStreak) - 1]);
    }
    if (game->IsWaste(source) || game->IsTableau(target)) PlayRandom(clips.flipCardSounds);
    if (game->IsFoundation(source) && game->IsFoundation(target)) PlayRandom(clips.flipCardSounds);
}

void SolitaireSessionScript::SwitchTouchAreas(bool enabled) {
    for (rt::SceneObject* root : {Table}) {
        if (!root) continue;
        for (auto* area : root->GetInChildren<rt::TouchArea>(true)) area->SetEnabled(enabled);
    }
}

// ---------------------------------------------------------------- touches

std::vector<StackScript*> SolitaireSessionScript::Candidates() const {
    std::vector<StackScript*> out(FoundationStacks.begin(), FoundationStacks.end());
    out.insert(out.end(), TableauStacks.begin(), TableauStacks.end());
    out.push_back(WasteStack);
    return out;
}

void SolitaireSessionScript::OnCardClicked(rt::SceneObject& cardObject, int clicks) {
    hintTimeOut = 0;
    CardScript* view = cardObject.Get<CardScript>();
    if (!view || !game || gameOver_) return;
    const Card rootCard = view->Card();
    Stack& stack = game->GetStackByCard(rootCard);
    auto subStack = stack.GetSubStack(rootCard, 0);
    if (rt::SceneObject* element = view->Element()) element->SetLocalPosition({0, 0, 0});
    // The later clicks of a double click land where the first one took its card from: on a card
    // that click moved or uncovered they are part of it, not a tap of their own.
    const bool partOfLastTap = std::find(lastTapCards_.begin(), lastTapCards_.end(), rootCard) != lastTapCards_.end();
    if (clicks > 1 && partOfLastTap) return;
    lastTapCards_.clear();
    if (!subStack) {
        if (game->IsWaste(stack)) game->DealCardsFromWasteStack();
        return;
    }
    if (!Prefs().AutoplayOnTap()) return;  // the player moves cards by dragging them
    StackScript* own = GetStackObject(stack);
    StackScript* destination = own;
    for (StackScript* candidate : Candidates())
        if (game->CanMergeStacks(*subStack, *candidate->Stack)) {
            destination = candidate;
            break;
        }
    if (game->IsWaste(stack) && !(stack.FaceUp.size() > 0 && stack.FaceUp.back() == rootCard)) destination = own;
    if (destination != own) {
        lastTapCards_ = subStack->FaceUp;
        const auto at = std::find(stack.FaceUp.begin(), stack.FaceUp.end(), rootCard);
        if (at != stack.FaceUp.begin()) lastTapCards_.push_back(*(at - 1));
        else if (!stack.FaceDown.empty() && !game->IsWaste(stack)) lastTapCards_.push_back(stack.FaceDown.back());
        MoveCardToStack(*view, *destination);
        return;
    }
    ShakeCard(*view);
}

void SolitaireSessionScript::ShakeCard(CardScript& view) {
    PlayRandom(clips.noMoveSounds);
    const auto& shake = Settings().Shake;
    rt::SceneObject& card = view.Owner();
    TableAnim::Options o;
    o.duration = shake.ShakeTime;
    o.ease = rt::Ease::Linear;
    auto ref = card.Ref();
    o.onComplete = [ref] {
        if (auto* c = ref.Get()) c->SetLocalPosition({0, 0, 0});
    };
    float magnitude = shake.ShakeMagnitude.x;
    int times = shake.Times;
    TableAnim::Value(card, 0, 1,
                     [ref, magnitude, times](float v) {
                         if (auto* c = ref.Get()) {
                             rt::Vec3 p = c->LocalPosition();
                             c->SetLocalPosition({std::sin(v * 2 * Pi * times) * magnitude, 0, p.z});
                         }
                     },
                     o);
}

void SolitaireSessionScript::MoveCardToStack(CardScript& view, StackScript& stackView) {
    const Card card = view.Card();
    Stack& source = game->GetStackByCard(card);
    auto subStack = source.GetSubStack(card, 0);
    Stack& destination = *stackView.Stack;
    if (&stackView != WasteStack && &source != &destination && subStack &&
        game->CanMergeStacks(*subStack, destination)) {
        game->MoveCardOntoStack(card, destination);
        return;
    }
    if (rt::SceneObject* element = view.Element()) {
        TableAnim::Options o;
        o.duration = Settings().Attach.MoveTime;
        auto ref = element->Ref();
        o.onComplete = [ref] {
            if (auto* e = ref.Get()) Fly::SendToBack(*e);
        };
        rt::Vec3 p = element->LocalPosition();
        TableAnim::MoveLocal(*element, {0, 0, p.z}, o);
    }
    if (!locks_->IsCardsLock()) {
        PlayRandom(clips.cannotMoveSounds);
        if (hooks.buzz) hooks.buzz(IllegalDropBuzzMs);
    }
}

void SolitaireSessionScript::OnCardDropped(rt::SceneObject& cardObject) {
    CardScript* view = cardObject.Get<CardScript>();
    if (!view || !game) return;
    if (gameOver_) {
        if (rt::SceneObject* element = view->Element()) element->SetLocalPosition({0, 0, 0});
        return;
    }
    rt::Vec2 at = cardObject.Position().XY();
    StackScript* target = nullptr;
    float best = 0;
    for (StackScript* candidate : Candidates()) {  // strict less: equal distances keep the order
        float d = (candidate->Owner().Position().XY() - at).LengthSquared();
        if (!target || d < best) target = candidate, best = d;
    }
    if (target) MoveCardToStack(*view, *target);
    hintTimeOut = 0;
}

void SolitaireSessionScript::OnStackClicked(rt::SceneObject& stackObject) {
    if (locks_->paused || !game || gameOver_) return;
    hintTimeOut = 0;
    if (WasteStack && &stackObject == &WasteStack->Owner() && game->Waste->FaceDown.empty() &&
        !game->Waste->FaceUp.empty()) {
        if (!game->RotateWasteStack() && hooks.showMessage) hooks.showMessage("Vegas Scoring", VegasRecycleMessage);
    }
}

void SolitaireSessionScript::SetFreezeInput(float timeout) {
    if (timeout > 0) locks_->freezeTime = std::max(locks_->freezeTime, Now() + timeout);
}

// ---------------------------------------------------------------- commands

void SolitaireSessionScript::Pause() { locks_->paused = true; }
void SolitaireSessionScript::Resume() { locks_->paused = false; }

void SolitaireSessionScript::OnUndoClick() {
    if (!game || gameOver_) return;
    if (Now() > locks_->freezeUndoTime) {
        locks_->freezeUndoTime = Now() + undoFreezeTimeout;
        game->Undo();
    }
}

// Throttled with undo: the two take turns on the same steps.
void SolitaireSessionScript::OnRedoClick() {
    if (!game || gameOver_ || !game->CanRedo()) return;
    if (Now() <= locks_->freezeUndoTime) return;
    locks_->freezeUndoTime = Now() + undoFreezeTimeout;
    // Refused only for a recycle the scoring no longer allows: told as a tap on the stock is.
    if (!game->Redo() && hooks.showMessage) hooks.showMessage("Vegas Scoring", VegasRecycleMessage);
}

void SolitaireSessionScript::OnMouseDownEvent() {
    RemoveGlow();
    hintTimeOut = 0;
}

void SolitaireSessionScript::RemoveGlow() {
    if (auto* glow = glowHighlighter.Get()) glow->Destroy();
    glowHighlighter = {};
}

void SolitaireSessionScript::HintItem(rt::SceneObject& target) {
    rt::SceneObject& glow = target.CreateChild("Highlight");
    glow.SetLocalPosition({0, 0, -1});
    auto& sprite = glow.Add<rt::SpriteRenderer>();
    sprite.sprite = SpriteNames::Glow;
    sprite.size = {TableMetrics::CardWidth * 1.19f, TableMetrics::CardHeight * 1.14f};
    // The marker pulses, then takes itself away after 3 seconds.
    auto ref = glow.Ref();
    TableAnim::Options pulse;
    pulse.duration = 3.0f;
    pulse.ease = rt::Ease::Linear;
    pulse.onComplete = [ref] {
        if (auto* g = ref.Get()) g->Destroy();
    };
    TableAnim::Value(glow, 0, 3, [ref](float v) {
        if (auto* g = ref.Get())
            if (auto* s = g->Get<rt::SpriteRenderer>()) s->color.a = 0.55f + 0.45f * std::cos(v * 2 * Pi);
    }, pulse);
    glowHighlighter = glow.Ref();
}

void SolitaireSessionScript::ShowHint(bool autoHint) {
    if (!game || gameOver_) return;
    RemoveGlow();
    if (hintAnimation.IsActive()) hintAnimation.CompleteNow();
    ActionList actions = ChooseHint();
    if (actions.empty()) {
        if (autoHint) return;
        if (lostNoticeShown_) {  // the notice already says more than "no more moves"
            if (!clips.cannotMoveSounds.empty()) Play(clips.cannotMoveSounds[0]);
            return;
        }
        if (toolbar) toolbar->SetTextNoMoreMovesActive(true);
        TableAnim::Timer(Owner(), 2.0f, [this] {
            if (toolbar) toolbar->SetTextNoMoreMovesActive(false);
        });
        if (!clips.cannotMoveSounds.empty()) Play(clips.cannotMoveSounds[0]);
        return;
    }
    // Detached: two moves out of the same column each animate their own card only.
    bool detached = false;
    if (actions.size() == 2) {
        auto* m0 = dynamic_cast<Move*>(actions[0].get());
        auto* m1 = dynamic_cast<Move*>(actions[1].get());
        if (m0 && m1)
            for (auto& column : game->Tableau)
                if (column->FaceUpContains(m0->GetCard()) && column->FaceUpContains(m1->GetCard())) detached = true;
    }
    const auto& h = Settings().Hint;
    for (size_t i = 0; i < actions.size(); ++i) {
        const float fi = static_cast<float>(i);
        if (auto* move = dynamic_cast<Move*>(actions[i].get())) {
            auto info = move->GetMoveInfo();
            CardScript* view = GetCardObject(info.card);
            StackScript* destination = info.stack ? GetStackObject(*info.stack) : nullptr;
            rt::SceneObject* element = view ? view->Element() : nullptr;
            if (view && destination && element) {
                HintItem(view->Owner());
                auto* script = element->Get<ElementScript>();
                float front = script ? script->BringToFrontZ : TableMetrics::BringToFrontZ;
                Fly::BringToFront(*element, -10 * fi, front);
                rt::SceneObject& part = detached && script ? *script->current : *element;
                rt::Vec3 partWorld = part.Position();
                // The card, not its holder, goes where it would land: a waste card lies beside
                // its element.
                int arriving = 1;
                if (!detached)
                    for (const ElementScript* e = script ? script->NextElement() : nullptr; e; e = e->NextElement()) ++arriving;
                rt::Vec3 target =
                    destination->LandingPoint(info.offset, arriving) - (view->Owner().Position() - partWorld);
                rt::Vec3 partLocal = part.LocalPosition();
                // Keep the lifted depth: the world depth of the part at local z front - 10 i.
                float worldZ = partWorld.z - partLocal.z + (detached ? front - 10 * fi : 0);
                TableAnim::Options o;
                o.duration = h.MoveTime;
                o.delay = h.AdvancedHintDelay * fi;
                o.curve = &h.MoveCurve;
                auto partRef = part.Ref();
                auto elementRef = element->Ref();
                o.onComplete = [partRef, elementRef] {
                    if (auto* p = partRef.Get()) p->SetLocalPosition({0, 0, 0});
                    if (auto* e = elementRef.Get()) Fly::SendToBack(*e);
                };
                hintAnimation = TableAnim::Move(part, {target.x, target.y, worldZ}, o);
                SetFreezeInput(h.MoveFreezeTimeout);
            }
        } else if (auto* flip = dynamic_cast<Flip*>(actions[i].get())) {
            Stack& stack = flip->GetFlipInfo();
            StackScript* stackView = GetStackObject(stack);
            if (stack.FaceDown.empty()) {
                if (stackView) HintItem(stackView->Owner());
            } else if (CardScript* view = GetCardObject(stack.FaceDown.back())) {
                HintItem(view->Owner());
                TableAnim::Options o;
                o.duration = h.SelectTime;
                o.delay = h.AdvancedHintDelay * fi;
                o.curve = &h.SelectOffsetCurve;
                auto ref = view->Owner().Ref();
                o.onComplete = [ref] {
                    if (auto* c = ref.Get()) c->SetLocalPosition({0, 0, 0});
                };
                hintAnimation = TableAnim::MoveLocalY(view->Owner(), h.SelectOffset.y, o);
                SetFreezeInput(h.SelectFreezeTimeout);
            }
        }
        Play(clips.hintSound);
    }
}

void SolitaireSessionScript::OnAutocompleteClick() {
    if (!game || gameOver_ || game->WatchOnly()) return;
    if (solverFinishOffered_ && (!autocompleteBatch || autocompleteBatch->empty())) {
        StartSolverFinish();
        return;
    }
    game->SetWatchOnly(true);
    executingAutocompleteBatch = autocompleteBatch ? *autocompleteBatch : ActionList{};
    PlayRandom(clips.dealCardsSounds);
    TableAnim::SetTimeScale(3.0);
    Owner().StartTask(AutocompleteRoutine(), "autocomplete");
}

rt::Task<void> SolitaireSessionScript::AutocompleteRoutine() {
    const size_t count = executingAutocompleteBatch.size();
    co_await rt::WaitSeconds(0.075);
    for (size_t i = 0; i < count && !executingAutocompleteBatch.empty(); ++i) {
        if (Retired()) co_return;
        auto action = executingAutocompleteBatch.front();
        executingAutocompleteBatch.erase(executingAutocompleteBatch.begin());
        action->Do();
        game->TickMove();
        co_await rt::WaitSeconds(0.075);
    }
    if (!Retired()) game->CheckGameStateChange(true);
}

// ---------------------------------------------------------------- deal animation

void SolitaireSessionScript::AnimateCardDeal() {
    if (!game || !WasteStack) return;
    const auto& deal = Settings().Deal;
    std::vector<CardScript*> dealt;
    for (const Card& card : game->Deck->Cards) {
        CardScript* view = GetCardObject(card);
        if (view && !game->IsWaste(game->GetStackByCard(card))) dealt.push_back(view);
    }
    float delay = deal.Delay;
    float depth = 100;
    const Stack* previous = nullptr;
    const rt::Vec3 stock = WasteStack->Owner().Position();
    for (CardScript* view : dealt) {
        const Stack* stack = &game->GetStackByCard(view->Card());
        if (stack != previous) depth -= 5;
        previous = stack;
        rt::SceneObject& c = view->Owner();
        rt::Vec3 l = c.LocalPosition();
        c.SetLocalPosition({l.x, l.y, l.z - depth});
        rt::Vec3 w = c.Position();
        c.SetPosition({stock.x, stock.y, w.z});
        TableAnim::Options o;
        o.duration = deal.CardMoveTime;
        o.delay = delay;
        o.ease = rt::Ease::InQuad;
        TableAnim::MoveLocal(c, {0, 0, 0}, o);
        delay += deal.NextCardMoveOffsetTime;
    }
    delay += deal.RotationPhaseDelay;
    std::vector<CardScript*> faceUp;
    for (CardScript* v : dealt)
        if (v->Flipped()) faceUp.push_back(v);
    for (size_t i = 0; i < faceUp.size(); ++i) {
        rt::SceneObject& c = faceUp[i]->Owner();
        c.SetLocalYaw(0);
        TableAnim::Options o;
        o.duration = deal.CardRotationTime;
        o.delay = delay;
        o.ease = rt::Ease::InOutQuad;
        if (i + 1 == faceUp.size()) {
            std::vector<rt::ObjectRef> refs;
            for (CardScript* v : dealt) refs.push_back(v->Owner().Ref());
            o.onComplete = [this, refs] {
                for (auto& r : refs)
                    if (auto* obj = r.Get()) Fly::SendToBack(*obj);
                dealing_ = false;
            };
        }
        TableAnim::YawTo(c, 180.0f, o);
        delay += deal.NextCardRotationOffsetTime;
    }
    dealing_ = true;
    dealEndsAt_ = Now() + delay + deal.CardRotationTime;
    if (!clips.dealCardsSfx.audioClip.empty()) {
        auto sfx = clips.dealCardsSfx;
        TableAnim::Timer(Owner(), deal.Delay, [this, sfx] { Play(sfx); });
    }
}

bool SolitaireSessionScript::DealAnimationRunning() const { return dealing_ && Now() < dealEndsAt_ + 1.0; }

// ---------------------------------------------------------------- the win

void SolitaireSessionScript::OnGameWon(std::shared_ptr<Entities::Game> record) {
    // After a win the table takes no more card input until the next game: no second win, no
    // second record.
    gameOver_ = true;
    SwitchTouchAreas(false);
    RemoveGlow();
    // The score with the win's time bonus, the one the win screen shows.
    if (toolbar && game) toolbar->SetScoreText(SessionTexts::Score(game->Score));
    TableAnim::Timer(Owner(), 0.25f, [this, record] { WinSequence(record); });
}

void SolitaireSessionScript::WinSequence(std::shared_ptr<Entities::Game> record) {
    if (Retired()) return;
    if (hooks.cleanupStoredGame) hooks.cleanupStoredGame();
    TableAnim::SetTimeScale(1.0);
    if (hooks.onGameWonAnalytics && game) hooks.onGameWonAnalytics(*game);
    if (solitaire95 && !winAnimations.empty()) {
        rt::SceneObject& holder = rt::Scene::Instance().CreateObject("WinAnimation");
        WinAnimation& animation = winAnimations[Random::Index(static_cast<int>(winAnimations.size()))](holder);
        // The empty places would pile up into solid marks on a surface that keeps its drawing.
        for (auto& [model, view] : stacks_)
            if (view->Slot()) view->Slot()->SetEnabled(false);
        if (layout_ && layout_->wasteSprite) layout_->wasteSprite->SetEnabled(false);
        if (hooks.enableDontClearAnimation) hooks.enableDontClearAnimation();
        // The top cards of the foundations set off first, as from the real piles.
        std::vector<rt::SceneObject*> views;
        for (int level = 12; level >= 0; --level)
            for (auto& foundation : game->Foundations)
                if (level < static_cast<int>(foundation->FaceUp.size()))
                    if (CardScript* view = GetCardObject(foundation->FaceUp[level])) views.push_back(&view->Owner());
        for (auto& [id, card] : cards_)
            if (std::find(views.begin(), views.end(), &card->Owner()) == views.end()) views.push_back(&card->Owner());
        auto holderRef = holder.Ref();
        animation.Completed += [this, holderRef, record] {
            if (auto* h = holderRef.Get()) h->Destroy();
            if (toolbar) toolbar->ShowWinScreen(record);
        };
        animation.AnimateWin(views);
    } else if (toolbar) {
        toolbar->ShowWinScreen(record);
    }
    PlayRandom(clips.winGameSounds);
    if (hooks.buzz) hooks.buzz(WinBuzzMs);
}

// ---------------------------------------------------------------- frame steps

void SolitaireSessionScript::FixedUpdate(double) {
    if (locks_->paused || !game || Retired()) return;
    if (clockTime_ - fractionOfSecond > 1.0) {
        game->TickSecond();
        fractionOfSecond = clockTime_;
    }
}

void SolitaireSessionScript::Update(double dt) {
    clockTime_ += dt;
    if (!Retired()) {
        CheckAutoHint(dt);
        AdviseFrame();
    }
}

void SolitaireSessionScript::CheckAutoHint(double dt) {
    if (hintFirstAttractTimeout <= 0) return;
    bool counting = !locks_->paused && game && !game->WatchOnly() && !gameOver_ && Now() > locks_->freezeUndoTime &&
                    !locks_->IsFreezed() && !CardScript::DragIsActive;
    if (!counting) {
        hintTimeOut = 0;
        return;
    }
    if (hintTimeOut > hintFirstAttractTimeout) {
        if (toolbar) toolbar->AttractAttentionToHint();
        hintTimeOut = std::max(1.0f, hintFirstAttractTimeout - hintRepeatAttractTimeout);
    } else {
        hintTimeOut += static_cast<float>(dt);
    }
}

// ---------------------------------------------------------------- activity

void SolitaireSessionScript::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    auto& prefs = Prefs();
    preferenceSubscriptions_.emplace_back(prefs.LeftHandModeChanged, [this] { OnLeftHandModeChanged(); });
    preferenceSubscriptions_.emplace_back(prefs.SoundEnabledChanged, [this] { ApplySoundSwitch(); });
    preferenceSubscriptions_.emplace_back(prefs.CardBackgroundChanged, [this] {
        for (auto& [id, card] : cards_) card->UpdateCardBackground();
    });
    preferenceSubscriptions_.emplace_back(TableEnvironment::OrientationChanged(), [this] { OnOrientationChanged(); });
    preferenceSubscriptions_.emplace_back(CardScript::OnMouseDownEvent(), [this] { OnMouseDownEvent(); });
    preferenceSubscriptions_.emplace_back(CardScript::OnPlayCard(), [this] {
        if (hooks.onPlayCard) hooks.onPlayCard();
    });
    ApplySoundSwitch();
    locks_->paused = false;
}

void SolitaireSessionScript::OnDisable() {
    preferenceSubscriptions_.clear();
    subscribed_ = false;
}

void SolitaireSessionScript::OnDestroy() {
    preferenceSubscriptions_.clear();
    if (layout_) layout_->Owner().Destroy();
    layout_ = nullptr;
    TableAnim::SetTimeScale(1.0);
    CardScript::DragIsActive = false;
}

void SolitaireSessionScript::ApplySoundSwitch() {
    if (auto* sound = sound::SoundManager::Instance()) sound->SetListenerVolume(Prefs().SoundEnabled() ? 1.0f : 0.0f);
}

void SolitaireSessionScript::Play(const sound::SoundEffect& effect) {
    if (effect.audioClip.empty()) return;
    lastClip_ = effect.name;
    ++clipsPlayed_;
    if (auto* sound = sound::SoundManager::Instance()) sound->PlaySoundEffect(effect);
}

void SolitaireSessionScript::PlayRandom(const std::vector<sound::SoundEffect>& set) {
    if (set.empty()) return;
    Play(set[Random::Index(static_cast<int>(set.size()))]);
}

}  // namespace solitaire
