#pragma once
#include "platform/runtime/SceneObject.h"
#include "table/FlyScript.h"

#include <array>
#include <string>
#include <vector>

namespace solitaire {

class CardScript;
class ElementScript;

// The stack view above an element, as the element sees it: the chain's list, bottom first.
class ElementChain {
public:
    virtual ~ElementChain() = default;
    std::vector<ElementScript*> elements;
};

// How an element of a stack is built: its kind, the fan step to the next element, and the
// horizontal place of its card by hand and orientation (the waste's face-up cards lie beside
// the stock).
struct ElementTemplate {
    std::string id;
    rt::Vec3 nextOffset{};
    // current's local x: portrait right hand, landscape right hand, portrait left, landscape left.
    std::array<float, 4> horizontalOffset{0, 0, 0, 0};
    // current's local y, in the same order (the landscape waste lies under the stock).
    std::array<float, 4> verticalOffset{0, 0, 0, 0};
    float bringToFrontZ = -500.0f;
    static int Place(bool leftHand, bool portrait) { return (leftHand ? 2 : 0) + (portrait ? 0 : 1); }
    float HorizontalOffset(bool leftHand, bool portrait) const { return horizontalOffset[Place(leftHand, portrait)]; }
    float VerticalOffset(bool leftHand, bool portrait) const { return verticalOffset[Place(leftHand, portrait)]; }
};

// One card's place in a stack's chain: `current` holds the card, `next` is where the next
// element hangs, so moving an element moves every card lying on it.
class ElementScript : public FlyScript {
public:
    std::string id;
    rt::SceneObject* current = nullptr;
    rt::SceneObject* next = nullptr;
    ElementTemplate source;

    CardScript* Card() const;
    // The element hanging on this one's `next`, or null.
    ElementScript* NextElement() const;
    // Moves the card and the rest of the chain onto `substitute`, puts it where this one hangs
    // and detaches this one (the caller destroys it).
    void Replace(ElementScript& substitute);
    // Removes this element and every one lying on it from the stack view's list.
    void DetachFromStack();
    // Re-applies the card's place in the element for the hand and orientation.
    void ApplyHorizontalOffset(bool leftHand, bool portrait);

    static ElementScript& Instantiate(const ElementTemplate& t, rt::SceneObject& parent);
};

}  // namespace solitaire
