/*
 * Makes a card a two-sided object that can be touched, and turns touches on it into a drag of its
 * element, the object two levels up, or into a click or release event. Create adds the renderers
 * and the touch area and wires its events; SetCard supplies the face later. A press stores the
 * state that the following drags depend on, and the release ends it. DragIsActive and the two
 * static events are shared by all cards.
 */
#include "table/CardScript.h"

#include "persistence/Preferences.h"
#include "platform/runtime/Scene.h"
#include "sprites/SpriteNames.h"
#include "table/TableEnvironment.h"
#include "table/TableMetrics.h"

namespace solitaire {

// The one skin is handed out by mutable reference. A replaced function shows on an existing card
// only at its next SetCard or UpdateCardBackground.
CardSprites& CardSprites::Default() {
    static CardSprites skin{
        [](const solitaire::Card& c) { return SpriteNames::Face(c); }, [](int index) { return SpriteNames::Back(index); },
        [] { return Preferences::Instance().CardBackground(); }};
    return skin;
}

bool CardScript::DragIsActive = false;

Event<>& CardScript::OnMouseDownEvent() {
    static Event<> event;
    return event;
}

Event<>& CardScript::OnPlayCard() {
    static Event<> event;
    return event;
}

CardScript& CardScript::Create(rt::SceneObject& object) {
    // The back is seen at yaw 0, the face after the half turn; the face's texture is mirrored so
    // that it reads correctly from that side.
    auto& back = object.Add<rt::SpriteRenderer>();
    back.size = {TableMetrics::CardWidth, TableMetrics::CardHeight};
    back.side = rt::VisibleSide::Obverse;
    auto& face = object.Add<rt::SpriteRenderer>();
    face.size = back.size;
    face.side = rt::VisibleSide::Reverse;
    face.uv = rt::Rect{1, 0, -1, 1};
    auto& area = object.Add<rt::TouchArea>();
    area.size = back.size;
    area.tapSlop = 1e9f;  // taps and drops are told apart by how far the card moved
    auto& card = object.Add<CardScript>();
    card.back_ = &back;
    card.face_ = &face;
    card.collider_ = &area;
    area.OnPress += [&card](const rt::TouchEvent& e) { card.Press(e); };
    area.OnDrag += [&card](const rt::TouchEvent& e) { card.Drag(e); };
    area.OnRelease += [&card](const rt::TouchEvent& e) { card.Release(e); };
    card.UpdateCardBackground();
    return card;
}

void CardScript::Awake() {}

void CardScript::OnDestroy() {}

void CardScript::SetCard(const solitaire::Card& card) {
    card_ = card;
    Owner().SetName("Card" + card.ToString());
    if (face_) face_->sprite = CardSprites::Default().faceSprite(card);
}

void CardScript::UpdateCardBackground() {
    auto& skin = CardSprites::Default();
    if (back_) back_->sprite = skin.backSprite(skin.cardBackground ? skin.cardBackground() : 0);
}

rt::SceneObject* CardScript::Element() const {
    rt::SceneObject* holder = Owner().Parent();
    return holder ? holder->Parent() : nullptr;
}

CardHolder* CardScript::Holder() const { return Owner().GetInParent<CardHolder>(); }

bool CardScript::InputLocked() const { return locks && locks->IsCardsLock(); }

void CardScript::Press(const rt::TouchEvent& e) {
    if (InputLocked()) return;
    rt::SceneObject* element = Element();
    if (!element) return;
    // Keeps the grabbed point under the finger: with the element at (2, 1) and a touch at (2.3,
    // 1.2) the offset is (-0.3, -0.2), so a drag to (3.3, 1.2) puts the element at (3, 1).
    offset_ = element->Position().XY() - e.world;
    CardHolder* holder = Holder();
    nonTopmostWasteCard_ = holder && holder->IsNonTopmostWasteCard(*this);
    clicks_ = e.clicks;
    mouseButtonDown_ = true;
    DragIsActive = true;
    OnMouseDownEvent().Raise();
}

void CardScript::Drag(const rt::TouchEvent& e) {
    if (InputLocked() || !mouseButtonDown_ || !flipped_ || nonTopmostWasteCard_) return;
    rt::SceneObject* element = Element();
    if (!element) return;
    rt::Vec3 p = element->Position();
    rt::Vec2 target = e.world + offset_;
    element->SetPosition({target.x, target.y, p.z});
    auto* fly = element->Get<FlyScript>();
    Fly::BringToFront(*element, 0, fly ? fly->BringToFrontZ : BringToFrontZ);
}

void CardScript::Release(const rt::TouchEvent&) {
    // This and the flag come before the lock test, so a lock taken during a drag cannot leave
    // DragIsActive set. Handlers of this event still see it as true.
    OnPlayCard().Raise();
    DragIsActive = false;
    rt::SceneObject& self = Owner();
    if (InputLocked()) {
        mouseButtonDown_ = false;
        MouseReleased.Raise(self);
        return;
    }
    rt::SceneObject* element = Element();
    rt::Vec3 local = element ? element->LocalPosition() : rt::Vec3{};
    mouseButtonDown_ = false;
    // The limit is on the squared distance from the element's rest place, about 0.07 units: (0.05,
    // 0.04) gives 0.0041 and is a click, (0.08, 0) gives 0.0064 and is a drop. Without an element
    // the distance is zero, hence a click.
    if (local.x * local.x + local.y * local.y < 0.005f) {
        if (element) Fly::SendToBack(*element);
        MouseClicked.Raise(self);
    } else {
        MouseReleased.Raise(self);
    }
}

}  // namespace solitaire
