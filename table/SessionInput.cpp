#include "table/SessionInput.h"

#include "engine/Solitaire.h"
#include "persistence/Preferences.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/SessionHooks.h"
#include "table/SessionSounds.h"
#include "table/SessionViews.h"
#include "table/StackScript.h"
#include "table/TableEnvironment.h"

#include <algorithm>
#include <cmath>

namespace solitaire {

namespace {

constexpr float Pi = 3.14159265358979f;
// A short tick of the phone for a card sent back.
constexpr int IllegalDropBuzzMs = 30;

// The squared distance from p to the segment from a to b.
float DistanceToSquared(rt::Vec2 p, rt::Vec2 a, rt::Vec2 b) {
    const rt::Vec2 ab = b - a, ap = p - a;
    const float length = ab.LengthSquared();
    const float t = length > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length, 0.0f, 1.0f) : 0.0f;
    return (ap - ab * t).LengthSquared();
}

}  // namespace

void SessionInput::OnCardClicked(Solitaire& game, CardScript& view, int clicks) {
    const Card rootCard = view.Card();
    Stack& stack = game.GetStackByCard(rootCard);
    auto subStack = stack.GetSubStack(rootCard, 0);
    if (rt::SceneObject* element = view.Element()) element->SetLocalPosition({0, 0, 0});
    // The later clicks of a double click land where the first one took its card from: on a card
    // that click moved or uncovered they are part of it, not a tap of their own.
    const bool partOfLastTap = std::find(lastTapCards_.begin(), lastTapCards_.end(), rootCard) != lastTapCards_.end();
    if (clicks > 1 && partOfLastTap) return;
    lastTapCards_.clear();
    if (!subStack) {
        if (game.IsWaste(stack)) game.DealCardsFromWasteStack();
        return;
    }
    if (!Preferences::Instance().AutoplayOnTap()) return;  // the player moves cards by dragging them
    StackScript* own = views_.GetStackObject(stack);
    StackScript* destination = own;
    for (StackScript* candidate : views_.Candidates())
        if (game.CanMergeStacks(*subStack, *candidate->Stack)) {
            destination = candidate;
            break;
        }
    if (game.IsWaste(stack) && !(stack.FaceUp.size() > 0 && stack.FaceUp.back() == rootCard)) destination = own;
    if (destination != own) {
        lastTapCards_ = subStack->FaceUp;
        const auto at = std::find(stack.FaceUp.begin(), stack.FaceUp.end(), rootCard);
        if (at != stack.FaceUp.begin()) lastTapCards_.push_back(*(at - 1));
        else if (!stack.FaceDown.empty() && !game.IsWaste(stack)) lastTapCards_.push_back(stack.FaceDown.back());
        MoveCardToStack(game, view, *destination);
        return;
    }
    ShakeCard(view);
}

void SessionInput::ShakeCard(CardScript& view) {
    sounds_.PlayRandom(sounds_.Clips().noMoveSounds);
    const auto& shake = AnimationSettingsScript::Instance().Shake;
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

void SessionInput::MoveCardToStack(Solitaire& game, CardScript& view, StackScript& stackView) {
    const Card card = view.Card();
    Stack& source = game.GetStackByCard(card);
    auto subStack = source.GetSubStack(card, 0);
    Stack& destination = *stackView.Stack;
    if (&stackView != views_.WasteStack() && &source != &destination && subStack &&
        game.CanMergeStacks(*subStack, destination)) {
        game.MoveCardOntoStack(card, destination);
        return;
    }
    if (rt::SceneObject* element = view.Element()) {
        TableAnim::Options o;
        o.duration = AnimationSettingsScript::Instance().Attach.MoveTime;
        auto ref = element->Ref();
        o.onComplete = [ref] {
            if (auto* e = ref.Get()) Fly::SendToBack(*e);
        };
        rt::Vec3 p = element->LocalPosition();
        TableAnim::MoveLocal(*element, {0, 0, p.z}, o);
    }
    if (!locks_.IsCardsLock()) {
        sounds_.PlayRandom(sounds_.Clips().cannotMoveSounds);
        if (hooks_.buzz) hooks_.buzz(IllegalDropBuzzMs);
    }
}

// A drop goes to the pile nearest to where the card was let go, measured to all of the pile as
// it lies, from its base to where a card put on it would land: a column's fan runs far from its
// base, in landscape down beside the foundations. The cards carried are no part of their pile.
void SessionInput::OnCardDropped(Solitaire& game, CardScript& view) {
    const rt::Vec2 at = view.Owner().Position().XY();
    const Stack& from = game.GetStackByCard(view.Card());
    const auto carried = from.GetSubStack(view.Card(), 0);
    const int lifted = carried ? carried->Size() : 1;
    StackScript* target = nullptr;
    float best = 0;
    for (StackScript* candidate : views_.Candidates()) {  // strict less: equal distances keep the order
        const rt::Vec2 base = candidate->Owner().Position().XY();
        const rt::Vec2 reach = candidate->PositionFromTop(candidate->Stack == &from ? lifted : 0).XY();
        float d = DistanceToSquared(at, base, reach);
        if (!target || d < best) target = candidate, best = d;
    }
    if (target) MoveCardToStack(game, view, *target);
}

void SessionInput::OnStackClicked(Solitaire& game, rt::SceneObject& stackObject) {
    StackScript* waste = views_.WasteStack();
    if (waste && &stackObject == &waste->Owner() && game.Waste->FaceDown.empty() && !game.Waste->FaceUp.empty()) {
        if (!game.RotateWasteStack()) hooks_.TellVegasRecycle();
    }
}

}  // namespace solitaire
