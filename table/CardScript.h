#pragma once
#include "cards/Card.h"
#include "platform/Event.h"
#include "platform/runtime/Drawables.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/TouchArea.h"
#include "table/FlyScript.h"

#include <functional>
#include <memory>
#include <string>

namespace solitaire {

class CardScript;
struct SessionLocks;

// The stack view a card lies in, as the card sees it: asked when a press starts a drag.
class CardHolder {
public:
    virtual ~CardHolder() = default;
    virtual bool IsNonTopmostWasteCard(const CardScript& card) const = 0;
};

// Where a card design's images come from: the atlas sprite names of faces and backs.
struct CardSprites {
    std::function<std::string(const Card&)> faceSprite;
    std::function<std::string(int backIndex)> backSprite;  // falls back to back 0 out of range
    std::function<int()> cardBackground;                    // the chosen back (preference)
    static CardSprites& Default();
};

// One card on the table: the face (seen after the half turn, yaw 180) and the back (yaw 0),
// and the touch area. Presses, drags and releases are handled here and reported as a tap
// (MouseClicked) or a drop (MouseReleased) to the session.
class CardScript : public FlyScript {
public:
    const solitaire::Card& Card() const { return card_; }
    void SetCard(const solitaire::Card& card);
    bool Flipped() const { return flipped_; }
    void SetFlipped(bool flipped) { flipped_ = flipped; }  // the caller turns the view
    void UpdateCardBackground();

    rt::SpriteRenderer* Face() const { return face_; }
    rt::SpriteRenderer* Back() const { return back_; }
    rt::TouchArea* Collider() const { return collider_; }
    // The click count of the last press (2 for the second press of a double click).
    int Clicks() const { return clicks_; }

    // The input state of the session this card belongs to; a card without one takes every touch.
    std::shared_ptr<const SessionLocks> locks;

    Event<rt::SceneObject&> MouseClicked;
    Event<rt::SceneObject&> MouseReleased;
    static Event<>& OnMouseDownEvent();
    static bool DragIsActive;
    // Raised on every release, for the analytics event "PlayCard".
    static Event<>& OnPlayCard();

    // The element this card lies in (its holder's parent), or null.
    rt::SceneObject* Element() const;

    // Builds a card view on an empty object.
    static CardScript& Create(rt::SceneObject& object);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Press(const rt::TouchEvent& e);
    void Drag(const rt::TouchEvent& e);
    void Release(const rt::TouchEvent& e);
    CardHolder* Holder() const;
    bool InputLocked() const;

    solitaire::Card card_;
    bool flipped_ = false;
    rt::SpriteRenderer* face_ = nullptr;
    rt::SpriteRenderer* back_ = nullptr;
    rt::TouchArea* collider_ = nullptr;
    rt::Vec2 offset_{};
    bool nonTopmostWasteCard_ = false;
    bool mouseButtonDown_ = false;
    int clicks_ = 1;
    Event<>::Token backToken_ = 0;
    bool subscribed_ = false;
};

}  // namespace solitaire
