#pragma once
#include "cards/Card.h"
#include "platform/runtime/SceneObject.h"

#include <vector>

namespace solitaire {

class CardScript;
class SessionSounds;
class SessionViews;
class Solitaire;
class StackScript;
struct SessionHooks;
struct SessionLocks;

// Touches turned into moves: a tap sends a card to the first pile that takes it, a drop to the
// nearest pile, a tap on the empty stock place turns the waste over. Refusals slide or shake
// the cards back with a sound.
class SessionInput {
public:
    SessionInput(SessionViews& views, SessionSounds& sounds, const SessionLocks& locks, const SessionHooks& hooks)
        : views_(views), sounds_(sounds), locks_(locks), hooks_(hooks) {}

    // `clicks`: 2 for the second press of a double click, and so on.
    void OnCardClicked(Solitaire& game, CardScript& view, int clicks);
    void OnCardDropped(Solitaire& game, CardScript& view);
    void OnStackClicked(Solitaire& game, rt::SceneObject& stackObject);
    void MoveCardToStack(Solitaire& game, CardScript& view, StackScript& stack);

private:
    void ShakeCard(CardScript& view);

    SessionViews& views_;
    SessionSounds& sounds_;
    const SessionLocks& locks_;
    const SessionHooks& hooks_;
    std::vector<Card> lastTapCards_;  // what the last tap moved and the card it uncovered
};

}  // namespace solitaire
