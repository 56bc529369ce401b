/*
 * Turns a list of hint actions into glows, tweens and sounds without touching the game itself.
 * Show walks the actions and hands each move or flip to its own animation, which marks the card
 * through HintItem, starts a delayed tween and asks the clock to freeze input. Completion
 * callbacks put the cards back, reaching them through object refs because a view may be destroyed
 * before its tween ends. The members remember only the latest glow and tween, and Clear works on
 * those.
 */
#include "table/HintDisplay.h"

#include "engine/Solitaire.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/SessionClock.h"
#include "table/SessionSounds.h"
#include "table/SessionToolbar.h"
#include "table/SessionViews.h"
#include "sprites/SpriteNames.h"
#include "table/StackScript.h"
#include "table/TableMetrics.h"

#include <cmath>

namespace solitaire {

namespace {

constexpr float Pi = 3.14159265358979f;
const AnimationSettingsScript::HintSettings& Settings() { return AnimationSettingsScript::Instance().Hint; }

}  // namespace

void HintDisplay::Clear() {
    RemoveGlow();
    if (hintAnimation_.IsActive()) hintAnimation_.CompleteNow();
}

void HintDisplay::RemoveGlow() {
    if (auto* glow = glowHighlighter_.Get()) glow->Destroy();
    glowHighlighter_ = {};
}

void HintDisplay::ShowNoMoreMoves(ISessionToolbar* toolbar, bool lostNoticeShown) {
    if (!lostNoticeShown && toolbar) {
        toolbar->SetTextNoMoreMovesActive(true);
        TableAnim::Timer(host_.Owner(), 2.0f, [toolbar] { toolbar->SetTextNoMoreMovesActive(false); });
    }
    sounds_.PlayNoHint();
}

// True only for exactly two moves whose cards are both face up in one column. A flip in the pair,
// or cards from different columns, gives false, and then each card flies with the cards lying on
// it.
bool HintDisplay::Detached(const Solitaire& game, const ActionList& actions) {
    if (actions.size() != 2) return false;
    auto* m0 = dynamic_cast<const Move*>(actions[0].get());
    auto* m1 = dynamic_cast<const Move*>(actions[1].get());
    if (!m0 || !m1) return false;
    for (auto& column : game.Tableau)
        if (column->FaceUpContains(m0->GetCard()) && column->FaceUpContains(m1->GetCard())) return true;
    return false;
}

void HintDisplay::Show(const Solitaire& game, const ActionList& actions) {
    const bool detached = Detached(game, actions);
    for (size_t i = 0; i < actions.size(); ++i) {
        const int index = static_cast<int>(i);
        if (auto* move = dynamic_cast<const Move*>(actions[i].get()))
            AnimateMove(*move, index, detached);
        else if (auto* flip = dynamic_cast<const Flip*>(actions[i].get()))
            AnimateFlip(*flip, index);
        // Sounds start at once for each action, while the animations are staggered by
        // AdvancedHintDelay.
        sounds_.Play(sounds_.Clips().hintSound);
    }
}

void HintDisplay::AnimateMove(const Move& move, int index, bool detached) {
    const auto& h = Settings();
    const float fi = static_cast<float>(index);
    auto info = move.GetMoveInfo();
    CardScript* view = views_.GetCardObject(info.card);
    StackScript* destination = info.stack ? views_.GetStackObject(*info.stack) : nullptr;
    rt::SceneObject* element = view ? view->Element() : nullptr;
    if (!view || !destination || !element) return;
    HintItem(view->Owner());
    auto* script = element->Get<ElementScript>();
    float front = script ? script->BringToFrontZ : TableMetrics::BringToFrontZ;
    // Each later action is lifted 10 further: with a front depth of -500, the first goes to -500
    // and the second to -510, nearer the viewer.
    Fly::BringToFront(*element, -10 * fi, front);
    // Moving the element takes along the cards hanging on it; moving only its `current` takes the
    // one card and leaves the rest in the column.
    rt::SceneObject& part = detached && script ? *script->current : *element;
    rt::Vec3 partWorld = part.Position();
    // The card, not its holder, goes where it would land: a waste card lies beside its element.
    int arriving = 1;
    // Counts the cards that would land together: a card with two more on it gives 3. A detached
    // card travels alone, so it stays 1.
    if (!detached)
        for (const ElementScript* e = script ? script->NextElement() : nullptr; e; e = e->NextElement()) ++arriving;
    // The tween moves the part, not the card, so the card's offset from the part is taken off. If
    // the card lies 0.5 to the right of the part and should land at x 3, the part goes to 2.5.
    rt::Vec3 target = destination->LandingPoint(info.offset, arriving) - (view->Owner().Position() - partWorld);
    rt::Vec3 partLocal = part.LocalPosition();
    // Keep the lifted depth: the world depth of the part at local z front - 10 i.
    float worldZ = partWorld.z - partLocal.z + (detached ? front - 10 * fi : 0);
    TableAnim::Options o;
    o.duration = h.MoveTime;
    o.delay = h.AdvancedHintDelay * fi;
    o.curve = &h.MoveCurve;
    auto partRef = part.Ref();
    auto elementRef = element->Ref();
    // A hint makes no move, so the part snaps back to its own origin and the element returns to
    // depth 0.
    o.onComplete = [partRef, elementRef] {
        if (auto* p = partRef.Get()) p->SetLocalPosition({0, 0, 0});
        if (auto* e = elementRef.Get()) Fly::SendToBack(*e);
    };
    hintAnimation_ = TableAnim::Move(part, {target.x, target.y, worldZ}, o);
    clock_.SetFreezeInput(h.MoveFreezeTimeout);
}

void HintDisplay::AnimateFlip(const Flip& flip, int index) {
    const auto& h = Settings();
    Stack& stack = flip.GetFlipInfo();
    // An empty stock: the glow goes on the place that turns the waste over.
    if (stack.FaceDown.empty()) {
        if (StackScript* stackView = views_.GetStackObject(stack)) HintItem(stackView->Owner());
        return;
    }
    // The last face-down card is the one the flip would turn, so it gets the glow and the lift.
    CardScript* view = views_.GetCardObject(stack.FaceDown.back());
    if (!view) return;
    HintItem(view->Owner());
    TableAnim::Options o;
    o.duration = h.SelectTime;
    o.delay = h.AdvancedHintDelay * static_cast<float>(index);
    o.curve = &h.SelectOffsetCurve;
    auto ref = view->Owner().Ref();
    o.onComplete = [ref] {
        if (auto* c = ref.Get()) c->SetLocalPosition({0, 0, 0});
    };
    hintAnimation_ = TableAnim::MoveLocalY(view->Owner(), h.SelectOffset.y, o);
    clock_.SetFreezeInput(h.SelectFreezeTimeout);
}

void HintDisplay::HintItem(rt::SceneObject& target) {
    // As a child of the target, the glow travels with a card that flies.
    rt::SceneObject& glow = target.CreateChild("Highlight");
    glow.SetLocalPosition({0, 0, -1});
    auto& sprite = glow.Add<rt::SpriteRenderer>();
    sprite.sprite = SpriteNames::Glow;
    // Wider than the card by 19% and taller by 14%, so a rim shows past its edges.
    sprite.size = {TableMetrics::CardWidth * 1.19f, TableMetrics::CardHeight * 1.14f};
    // The marker pulses, then takes itself away after 3 seconds.
    auto ref = glow.Ref();
    TableAnim::Options pulse;
    pulse.duration = 3.0f;
    pulse.ease = rt::Ease::Linear;
    pulse.onComplete = [ref] {
        if (auto* g = ref.Get()) g->Destroy();
    };
    // v runs linearly from 0 to 3 in 3 seconds, giving one pulse a second: alpha is 1 at v = 0,
    // 0.1 at v = 0.5 and 1 again at v = 1.
    TableAnim::Value(glow, 0, 3, [ref](float v) {
        if (auto* g = ref.Get())
            if (auto* s = g->Get<rt::SpriteRenderer>()) s->color.a = 0.55f + 0.45f * std::cos(v * 2 * Pi);
    }, pulse);
    glowHighlighter_ = glow.Ref();
}

}  // namespace solitaire
