#pragma once
#include "platform/runtime/SceneObject.h"

namespace solitaire {

class CardScript;
class SessionViews;
class Solitaire;
class StackScript;

// The running session as keyboard play sees it: the game and its views to walk, and the touches
// a key stands for, so that a key does exactly what the matching touch does.
class ITablePlay {
public:
    virtual ~ITablePlay() = default;
    // Null before the first game is dealt.
    virtual const Solitaire* Model() const = 0;
    // The table takes cards now: the game is not over, the session not replaced, input not
    // paused or frozen, and no deal animation running.
    virtual bool TakesCards() const = 0;
    virtual const SessionViews& Views() const = 0;
    virtual void OnCardClicked(rt::SceneObject& cardObject, int clicks) = 0;
    virtual void OnStackClicked(rt::SceneObject& stackObject) = 0;
    virtual void MoveCardToStack(CardScript& card, StackScript& stack) = 0;
};

}  // namespace solitaire
