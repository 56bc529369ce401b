/*
 * Keeps a stack's cards as a chain of scene objects: each element holds its card under `current`
 * and the following element under `next`. Links are read from the scene tree, while the stack
 * view's list is a second record of the same chain. Instantiate and Replace change only the tree,
 * so their callers must bring that list up to date.
 */
#include "table/ElementScript.h"

#include "table/CardScript.h"

#include <algorithm>

namespace solitaire {

CardScript* ElementScript::Card() const {
    if (!current) return nullptr;
    for (rt::SceneObject* child : current->Children())
        if (auto* card = child->Get<CardScript>()) return card;
    return nullptr;
}

ElementScript* ElementScript::NextElement() const {
    if (!next) return nullptr;
    for (rt::SceneObject* child : next->Children())
        if (auto* e = child->Get<ElementScript>(); e && !child->IsDestroyed()) return e;
    return nullptr;
}

// Needs `current` and `next` set on both elements. The substitute copies the position and sibling
// index while this element still has its parent, so detaching comes last.
void ElementScript::Replace(ElementScript& substitute) {
    for (rt::SceneObject* child : current->Children()) child->SetParent(substitute.current, false);
    for (rt::SceneObject* child : next->Children()) child->SetParent(substitute.next, false);
    rt::SceneObject& self = Owner();
    rt::SceneObject* parent = self.Parent();
    substitute.Owner().SetParent(parent, false);
    substitute.Owner().SetLocalPosition(self.LocalPosition());
    substitute.Owner().SetSiblingIndex(self.SiblingIndex());
    self.SetParent(nullptr, false);
}

// The search for the stack starts at the parent, so call this before the element is unhung. With
// A, B, C, D listed, a call on C leaves A and B; the scene objects stay where they are.
void ElementScript::DetachFromStack() {
    ElementChain* stack = Owner().Parent() ? Owner().Parent()->GetInParent<ElementChain>() : nullptr;
    if (!stack) return;
    std::vector<ElementScript*> chain;
    for (ElementScript* e = this; e; e = e->NextElement()) chain.push_back(e);
    auto& list = stack->elements;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](ElementScript* e) { return std::find(chain.begin(), chain.end(), e) != chain.end(); }),
               list.end());
}

void ElementScript::ApplyHorizontalOffset(bool leftHand, bool portrait) {
    rt::Vec3 p = current->LocalPosition();
    current->SetLocalPosition({source.HorizontalOffset(leftHand, portrait), source.VerticalOffset(leftHand, portrait), p.z});
}

ElementScript& ElementScript::Instantiate(const ElementTemplate& t, rt::SceneObject& parent) {
    rt::SceneObject& object = parent.CreateChild("Element");
    rt::SceneObject& current = object.CreateChild("current");
    rt::SceneObject& next = object.CreateChild("next");
    next.SetLocalPosition(t.nextOffset);
    auto& element = object.Add<ElementScript>();
    element.id = t.id;
    element.current = &current;
    element.next = &next;
    element.BringToFrontZ = t.bringToFrontZ;
    // Kept because ApplyHorizontalOffset reads the offsets from it; until that runs, `current`
    // sits at the element's origin.
    element.source = t;
    return element;
}

}  // namespace solitaire
