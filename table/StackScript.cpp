/*
 * Keeps a stack's cards in a chain that exists twice: as the `elements` list, bottom first, and as
 * scene objects, each element hanging on the `next` of the one below, so that moving one carries
 * what lies on it. AddCards builds the chain from the model, AppendStack hangs a card with its run
 * on top, and CondenseStack gives the face-up elements their kinds. ApplyFan spaces the chain by
 * the length of the list, so list and parents have to be changed together, and before the offsets
 * are set.
 */
#include "table/StackScript.h"

#include "platform/Promise.h"
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/LandingParticles.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"

#include <algorithm>
#include <cmath>

namespace solitaire {

namespace {

AnimationSettingsScript& Settings() { return AnimationSettingsScript::Instance(); }

bool IsDealThree(const Stack* stack) { return stack && dynamic_cast<const Stack::DealThree*>(stack) != nullptr; }

// The local y of a face-up element's `next`: columns fan downwards on the screen (world y grows
// upwards); a stack without a fan keeps its template's step.
float FanStepY(float spacing, const ElementTemplate& t) { return spacing > 0 ? -spacing : t.nextOffset.y; }

}  // namespace

// Unparents first, because the object lives until the end of the frame and would count among its
// parent's children until then. Whatever still hangs on it goes too, so the card and the chain
// above need new parents beforehand.
void StackScript::Discard(rt::SceneObject& object) {
    object.SetParent(nullptr, false);
    object.Destroy();
}

// Holds a Ref, not the object: a move may end after its object was discarded, and the callback
// then does nothing.
std::function<void()> StackScript::SendToBackLater(rt::SceneObject& object) {
    return [ref = object.Ref()] {
        if (auto* o = ref.Get()) Fly::SendToBack(*o);
    };
}

StackScript& StackScript::Create(rt::SceneObject& object, const StackViewTemplate& templates) {
    auto& stack = object.Add<StackScript>();
    stack.templates = templates;
    if (!templates.slotSprite.empty()) {
        auto& slot = object.Add<rt::SpriteRenderer>();
        slot.sprite = templates.slotSprite;
        slot.size = {TableMetrics::CardWidth, TableMetrics::CardHeight};
        stack.slot_ = &slot;
    }
    if (templates.landingParticles) stack.particleSystem = &object.Add<LandingParticles>();
    auto& area = object.Add<rt::TouchArea>();
    area.size = {TableMetrics::CardWidth, TableMetrics::CardHeight};
    area.OnTap += [&stack](const rt::TouchEvent&) { stack.MouseClicked.Raise(stack.Owner()); };
    stack.area_ = &area;
    return stack;
}

const ElementTemplate& StackScript::FlippedElement() const {
    return IsDealThree(Stack) ? templates.flippedElement : templates.singleFlippedElement;
}

const ElementTemplate& StackScript::CondensedFlippedElement() const {
    return IsDealThree(Stack) ? templates.condensedFlippedElement : templates.singleFlippedElement;
}

// An empty chain starts on the stack's own object, so clearing `elements` is enough to build from
// the bottom again, as Rotate and UnRotate do.
rt::SceneObject& StackScript::NextElement() { return elements.empty() ? Owner() : *elements.back()->next; }

ElementScript& StackScript::NewElement(const ElementTemplate& t, rt::SceneObject& parent) {
    ElementScript& e = ElementScript::Instantiate(t, parent);
    e.ApplyHorizontalOffset(leftHand(), TableEnvironment::IsPortrait());
    return e;
}

void StackScript::ApplyHorizontalOffsets() {
    for (ElementScript* e : elements) e->ApplyHorizontalOffset(leftHand(), TableEnvironment::IsPortrait());
}

void StackScript::SetTemplates(const StackViewTemplate& t) {
    templates = t;
    for (ElementScript* e : elements)
        for (const ElementTemplate* kind : {&t.regularElement, &t.singleFlippedElement, &t.flippedElement,
                                            &t.condensedFlippedElement})
            if (kind->id == e->id) {
                // ApplyFan and LandingPoint read the fan step from `source`. Only x of `next`
                // changes here: its y may hold the current fan, which ApplyFan works out from the
                // new source for face-up elements when it next runs.
                e->source = *kind;
                const rt::Vec3 n = e->next->LocalPosition();
                e->next->SetLocalPosition({kind->nextOffset.x, n.y, n.z});
                break;
            }
    ApplyHorizontalOffsets();
}

void StackScript::AddCards(const std::function<void(CardScript&)>& created, const StackConfiguration* configuration) {
    // Without a configuration all limits are zero, FanSpacing gives 0, and the elements keep their
    // template's own step.
    stackConfiguration = configuration ? *configuration : StackConfiguration{};
    auto build = [&](const Card& card, bool faceUp) {
        ElementScript& element = NewElement(faceUp ? FlippedElement() : templates.regularElement, NextElement());
        rt::SceneObject& cardObject = element.current->CreateChild("Card");
        CardScript& view = CardScript::Create(cardObject);
        view.SetCard(card);
        view.SetFlipped(faceUp);
        // Yaw 180 shows the face and 0 the back; the turns rely on the same two angles.
        cardObject.SetLocalYaw(faceUp ? 180.0f : 0.0f);
        if (created) created(view);
        elements.push_back(&element);
    };
    for (const Card& card : Stack->FaceDown) build(card, false);
    for (const Card& card : Stack->FaceUp) build(card, true);
    // The face-up cards were all built as fanned elements; this pass turns the piled ones into
    // condensed elements and sets the fan.
    CondenseStack(0, false);
}

rt::Vec3 StackScript::PositionFromTop(int n) {
    std::vector<StackLayout::Point> positions, nexts;
    for (ElementScript* e : elements) {
        rt::Vec3 p = e->Owner().Position(), q = e->next->Position();
        positions.push_back({p.x, p.y, p.z});
        nexts.push_back({q.x, q.y, q.z});
    }
    rt::Vec3 b = Owner().Position();
    auto r = StackLayout::PositionFromTop(n, {b.x, b.y, b.z}, positions.data(), nexts.data(),
                                          static_cast<int>(elements.size()));
    return {r.x, r.y, r.z};
}

// Adds up the steps the chain will have instead of reading world positions, because the fan may
// tighten with the cards it gains. With 5 cards, n = 1 and one arriving, 4 are kept and the fan is
// that of 5 cards; with n = -2 all 5 are kept, 2 steps are added, and the fan is that of 8.
rt::Vec3 StackScript::LandingPoint(int n, int arriving) {
    const bool portrait = TableEnvironment::IsPortrait();
    const int count = static_cast<int>(elements.size());
    const int kept = n >= 0 ? std::max(0, count - n) : count;
    const int beyond = n >= 0 ? 0 : -n;
    const float spacing = StackLayout::FanSpacing(stackConfiguration, portrait, kept + beyond + std::max(1, arriving));
    const ElementTemplate& faceUp = FlippedElement();
    rt::Vec3 point = Owner().Position();
    for (int i = 0; i < kept; ++i) {
        const CardScript* card = elements[i]->Card();
        const rt::Vec3 step = elements[i]->next->LocalPosition();
        const bool fanned = !card || card->Flipped();
        point = point + rt::Vec3{step.x, fanned ? FanStepY(spacing, elements[i]->source) : step.y, 0};
    }
    for (int i = 0; i < beyond; ++i) point = point + rt::Vec3{faceUp.nextOffset.x, FanStepY(spacing, faceUp), 0};
    return point + rt::Vec3{faceUp.HorizontalOffset(leftHand(), portrait), faceUp.VerticalOffset(leftHand(), portrait), 0};
}

bool StackScript::IsNonTopmostWasteCard(const CardScript& card) const {
    Promise("a stack view is asked only about a card of its own", [&] {
        return std::any_of(elements.begin(), elements.end(), [&](ElementScript* e) { return e->Card() == &card; });
    });
    return IsWaste && (elements.empty() || elements.back()->Card() != &card);
}

void StackScript::PromiseChainMatchesStack() const {
    if (!Stack) return;
    // The size is compared first because the walk below indexes the model's piles by element: with
    // 3 face-down cards, element 4 is checked against FaceUp[1].
    Promise("a stack view has one element for each card of its pile",
            [&] { return static_cast<int>(elements.size()) == Stack->Size(); });
    const rt::SceneObject* attachment = &Owner();
    const size_t faceDown = Stack->FaceDown.size();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ElementScript& e = *elements[i];
        Promise("each element of a stack view hangs on the one below it",
                [&] { return e.Owner().Parent() == attachment; });
        Promise("each element holds exactly one card view", [&] {
            const auto& held = e.current->Children();
            return std::count_if(held.begin(), held.end(), [](rt::SceneObject* o) { return o->Get<CardScript>(); }) == 1;
        });
        Promise("each element shows its pile's card at its place, with its face", [&] {
            const bool faceUp = i >= faceDown;
            const Card& card = faceUp ? Stack->FaceUp[i - faceDown] : Stack->FaceDown[i];
            return e.Card()->Card() == card && e.Card()->Flipped() == faceUp;
        });
        attachment = e.next;
    }
}

// Moves the card together with the run on it. The new element's kind follows the face the view
// shows now, and the fan is not adjusted here, so CondenseStack or UpdateStackOffsets has to
// follow.
void StackScript::AppendStack(CardScript& card, bool animateElement) {
    rt::SceneObject* oldObject = card.Element();
    ElementScript* old = oldObject ? oldObject->Get<ElementScript>() : nullptr;
    rt::Vec3 noted = old ? old->current->Position() : card.Owner().Position();
    ElementScript* chainRest = old ? old->NextElement() : nullptr;
    if (old) old->DetachFromStack();

    ElementScript& element = NewElement(card.Flipped() ? FlippedElement() : templates.regularElement, NextElement());
    card.Owner().SetParent(element.current, false);
    if (chainRest) chainRest->Owner().SetParent(element.next, false);
    if (old) Discard(old->Owner());

    if (animateElement) {
        // Sets the element back by the distance the card jumped, so the flight begins where it
        // lay: from x 2 to x 5, d is 3 and the element starts 3 to the left. The run hangs on it
        // and flies along.
        rt::Vec3 d = element.current->Position() - noted;
        rt::Vec3 p = element.Owner().LocalPosition();
        element.Owner().SetLocalPosition({p.x - d.x, p.y - d.y, p.z});
        const auto& s = Settings();
        TableAnim::Options fly;
        fly.duration = s.Attach.MoveTime;
        TableAnim::MoveLocal(element.Owner(), {0, 0, element.BringToFrontZ}, fly);
        TableAnim::Options settle;
        // Starts as the flight ends: the first move raises the element to BringToFrontZ, this one
        // takes it back to z 0.
        settle.delay = s.Attach.MoveTime;
        settle.duration = s.Flop.RotationTime + s.Flop.MoveDelay;
        settle.onComplete = SendToBackLater(element.Owner());
        TableAnim::MoveLocal(element.Owner(), {0, 0, 0}, settle);
    }
    elements.push_back(&element);
    for (ElementScript* e = element.NextElement(); e; e = e->NextElement()) elements.push_back(e);
    TriggleParticleEffect();
}

void StackScript::TriggleParticleEffect() {
    // The tint comes from the model's top card, so it matches the landing card only once the model
    // has made the move.
    if (!particleSystem || particleSystem->IsPlaying() || !Stack || Stack->FaceUp.empty()) return;
    particleSystem->Play(static_cast<int>(Stack->FaceUp.back().Suit));
}

// Sorts the elements by the face their views show; the model gives only the number to fan, and
// without a model all are fanned. With 5 face-up cards and an expanded size of 3, the lower 2 are
// piled and the upper 3 fanned. The elements change at once, whatever the `delay`.
void StackScript::CondenseStack(float delay, bool animateCards) {
    const auto& s = Settings();
    const bool left = leftHand();
    std::vector<ElementScript*> faceDown, faceUp;
    for (ElementScript* e : elements) {
        CardScript* card = e->Card();
        (card && card->Flipped() ? faceUp : faceDown).push_back(e);
    }
    const int expanded = Stack ? Stack->ExpandedSize() : static_cast<int>(faceUp.size());
    auto split = StackLayout::SplitFaceUp(static_cast<int>(faceUp.size()), expanded);
    std::vector<rt::Vec3> noted;
    for (ElementScript* e : faceUp) noted.push_back(e->Card() ? e->Card()->Owner().Position() : rt::Vec3{});

    // Keeps the element when it is already of the wanted kind, else replaces it.
    auto ensure = [&](ElementScript*& e, const ElementTemplate& t) {
        if (e->id == t.id) return;
        ElementScript& fresh = NewElement(t, *e->Owner().Parent());
        ElementScript* old = e;
        old->Replace(fresh);
        Discard(old->Owner());
        e = &fresh;
    };

    std::vector<ElementScript*> result = faceDown;
    for (int i = 0; i < split.piled; ++i) {
        int r = split.piled - i;
        ensure(faceUp[i], CondensedFlippedElement());
        result.push_back(faceUp[i]);
        if (!animateCards) continue;
        CardScript* card = faceUp[i]->Card();
        if (!card) continue;
        rt::SceneObject& c = card->Owner();
        c.SetLocalPosition({0, 0, 0});
        float offset = StackLayout::PileStartOffset(r, left);
        if (offset > 0.0001f) {
            rt::Vec3 p = c.Position();
            c.SetPosition({p.x + offset, p.y, p.z});
            TableAnim::Options o;
            o.delay = delay;
            o.duration = s.Condensation.MoveTime;
            o.onComplete = SendToBackLater(c);
            TableAnim::MoveLocal(c, {0, 0, 0}, o);
        }
    }
    for (size_t i = split.piled; i < faceUp.size(); ++i) {
        ensure(faceUp[i], FlippedElement());
        result.push_back(faceUp[i]);
    }
    // The list comes before the offsets, as ApplyFan walks it, and the offsets before the slides,
    // which measure from the noted places to the new ones.
    elements = result;
    UpdateStackOffsets();
    if (animateCards) {
        for (size_t i = split.piled; i < faceUp.size(); ++i) {
            CardScript* card = faceUp[i]->Card();
            if (!card) continue;
            rt::SceneObject& c = card->Owner();
            rt::Vec3 local = c.LocalPosition();
            c.SetLocalPosition({0, local.y, 0});
            rt::Vec3 v = c.Position() - noted[i];
            v.y = 0;
            v.z = 0;
            // Only x counts. From x 3 to x 5, v is 2: right-handed the card starts back at 3,
            // left-handed at 6, and both slide to local x 0.
            rt::Vec3 shift = left ? v * 0.5f : v * -1.0f;
            rt::Vec3 p = c.Position();
            c.SetPosition(p + shift);
            if (v.Length() > 0.0001f) {
                rt::Vec3 l = c.LocalPosition();
                TableAnim::Options o;
                o.delay = delay;
                o.duration = s.Expansion.MoveTime;
                auto ref = c.Ref();
                o.onStart = [ref] {
                    if (auto* obj = ref.Get()) Fly::BringToFront(*obj);
                };
                o.onComplete = SendToBackLater(c);
                TableAnim::MoveLocal(c, {0, l.y, l.z}, o);
            }
        }
    }
    // This tween changes nothing and serves as a timer: after the time of both slides, the
    // elements in the chain at that moment go to the back. It runs even when no card is animated.
    TableAnim::Options timer;
    timer.delay = delay;
    timer.duration = s.Condensation.MoveTime + s.Expansion.MoveTime;
    timer.onComplete = [ref = Owner().Ref()] {
        auto* view = ref ? ref->Get<StackScript>() : nullptr;
        if (!view) return;
        for (ElementScript* e : view->elements) Fly::SendToBack(e->Owner());
    };
    TableAnim::Value(Owner(), 0, 1, [](float) {}, timer);
}

void StackScript::UpdateStackOffsets() {
    // A slide still running would overwrite the new fan at its next step.
    if (slide_.IsActive()) slide_.Kill();
    ApplyFan(StackLayout::FanSpacing(stackConfiguration, TableEnvironment::IsPortrait(), static_cast<int>(elements.size())));
}

void StackScript::SlideStackOffsets(float seconds) {
    if (slide_.IsActive()) slide_.Kill();
    // Starts from the spacing on screen, not from the last target, so a slide cut short by another
    // goes on from where it stood.
    const float from = shownSpacing_;
    const float to = StackLayout::FanSpacing(stackConfiguration, TableEnvironment::IsPortrait(), static_cast<int>(elements.size()));
    if (std::abs(to - from) < 1e-4f || seconds <= 0) {
        ApplyFan(to);
        return;
    }
    TableAnim::Options o;
    o.duration = seconds;
    o.ease = rt::Ease::OutQuad;
    slide_ = TableAnim::Value(Owner(), from, to, [this](float spacing) { ApplyFan(spacing); }, o);
}

// Sets only y, so horizontal offsets and depths stay as they are. A spacing of 0.3 puts the third
// face-up card of a column 0.6 below the first; 0 falls back to the template's step. The value is
// kept as the start of the next slide.
void StackScript::ApplyFan(float spacing) {
    shownSpacing_ = spacing;
    const bool portrait = TableEnvironment::IsPortrait();
    for (ElementScript* e : elements) {
        CardScript* card = e->Card();
        if (card && !card->Flipped()) continue;
        rt::Vec3 c = e->current->LocalPosition();
        e->current->SetLocalPosition({c.x, e->source.VerticalOffset(leftHand(), portrait), c.z});
        rt::Vec3 n = e->next->LocalPosition();
        e->next->SetLocalPosition({n.x, FanStepY(spacing, e->source), n.z});
    }
}

}  // namespace solitaire
