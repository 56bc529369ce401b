#pragma once
#include "cards/Stack.h"
#include "platform/Event.h"
#include "platform/runtime/Drawables.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/TouchArea.h"
#include "platform/runtime/Tween.h"
#include "table/CardScript.h"
#include "table/ElementScript.h"
#include "table/StackLayout.h"

#include <functional>
#include <vector>

namespace solitaire {

class LandingParticles;

// The element templates of one kind of stack view.
struct StackViewTemplate {
    ElementTemplate regularElement;           // a face-down card
    ElementTemplate singleFlippedElement;     // a face-up card of any stack but the draw-three waste
    ElementTemplate flippedElement;           // a fanned face-up card of the draw-three waste
    ElementTemplate condensedFlippedElement;  // a piled face-up card of the draw-three waste
    std::string slotSprite;                   // the empty place; empty: none
    bool landingParticles = false;            // sparks where a card lands (the foundations)
};

// The view of one stack: a chain of elements (`elements`), one per card, bottom first; face-down
// elements first, then the face-up ones. It fans, piles, turns and moves its cards.
class StackScript : public rt::Component, public CardHolder, public ElementChain {
public:
    StackViewTemplate templates;
    solitaire::Stack* Stack = nullptr;
    Event<rt::SceneObject&> MouseClicked;
    bool IsWaste = false;
    StackConfiguration stackConfiguration;
    std::function<bool()> leftHand = [] { return false; };

    const ElementTemplate& FlippedElement() const;
    const ElementTemplate& CondensedFlippedElement() const;
    rt::SceneObject& NextElement();

    // Builds card views and elements for the model stack; `created` records each new view.
    void AddCards(const std::function<void(CardScript&)>& created, const StackConfiguration* configuration);
    rt::Vec3 PositionFromTop(int removeCardFromTopCount);
    // Where a face-up card put on this stack lies once it is there, with `arriving` cards in all
    // coming (the card and the run on it): on the top card, or with a negative count that many
    // fan steps beyond it. Unlike PositionFromTop it counts the fan the stack takes with the
    // cards it gains, and the card's own place in its element.
    rt::Vec3 LandingPoint(int removeCardFromTopCount, int arriving);
    bool IsNonTopmostWasteCard(const CardScript& card) const override;
    // The debug builds' check of what the callers promise: the chain holds the pile's cards,
    // bottom first, one card view an element, each with its face (see platform/Promise.h).
    void PromiseChainMatchesStack() const;
    void AppendStack(CardScript& card, bool animateElement);
    void CondenseStack(float delay, bool animateCards);
    void UpdateStackOffsets();
    // The same, the fan sliding to its new spacing over `seconds` (a new fan for the table).
    void SlideStackOffsets(float seconds);
    void ApplyHorizontalOffsets();
    // New templates of the same kinds (another table geometry): every element takes its kind's
    // new places and fan steps.
    void SetTemplates(const StackViewTemplate& t);

    // Turns (StackTurns.cpp).
    void FlipCard(int count);
    void FlopCard(int count);
    void Rotate();
    void UnRotate();
    // The landing sparks, tinted for the suit of the top face-up card, unless a burst is running.
    void TriggleParticleEffect();
    LandingParticles* particleSystem = nullptr;

    rt::SpriteRenderer* Slot() const { return slot_; }
    rt::TouchArea* Area() const { return area_; }

    static StackScript& Create(rt::SceneObject& object, const StackViewTemplate& templates);

private:
    // Takes an element out of the chain and away at the end of the frame.
    static void Discard(rt::SceneObject& object);
    // Sends the element to the back when a move ends (FlyScript's OnMovementCompleted).
    static std::function<void()> SendToBackLater(rt::SceneObject& object);
    ElementScript& NewElement(const ElementTemplate& t, rt::SceneObject& parent);
    void ApplyFan(float spacing);
    float shownSpacing_ = 0;
    rt::Tween slide_;
    rt::SpriteRenderer* slot_ = nullptr;
    rt::TouchArea* area_ = nullptr;
};

}  // namespace solitaire
