#pragma once
#include "platform/runtime/Component.h"
#include "engine/Action.h"
#include "platform/runtime/SceneObject.h"
#include "platform/runtime/Tween.h"

namespace solitaire {

class ISessionToolbar;
class SessionClock;
class SessionSounds;
class SessionViews;

// Shows a hint on the table: a glow on each hinted card or pile, the hinted card flying to where
// it would go and back, a face-down card lifted, a sound per action; or the no-more-moves
// feedback when there is no hint.
class HintDisplay {
public:
    HintDisplay(const rt::Component& host, SessionViews& views, SessionSounds& sounds, SessionClock& clock)
        : host_(host), views_(views), sounds_(sounds), clock_(clock) {}

    // The last hint leaves the table: its glow goes, its animation jumps to its end.
    void Clear();
    void RemoveGlow();
    // `actions` is not empty; `game` is the game they are hints for.
    void Show(const Solitaire& game, const ActionList& actions);
    // Nothing to hint: the no-more-moves text for 2 seconds and the refusal sound; with the
    // lost-game notice up, which already says more, only the sound.
    void ShowNoMoreMoves(ISessionToolbar* toolbar, bool lostNoticeShown);

    rt::SceneObject* glowHighlighter() const { return glowHighlighter_.Get(); }
    const rt::Tween& hintAnimation() const { return hintAnimation_; }

private:
    void AnimateMove(const Move& move, int index, bool detached);
    void AnimateFlip(const Flip& flip, int index);
    void HintItem(rt::SceneObject& target);
    // Two moves out of the same column each animate their own card, not the cards lying on it.
    static bool Detached(const Solitaire& game, const ActionList& actions);

    const rt::Component& host_;  // the session: its object holds the views, timers and routines
    SessionViews& views_;
    SessionSounds& sounds_;
    SessionClock& clock_;
    rt::ObjectRef glowHighlighter_;
    rt::Tween hintAnimation_;  // the last one started
};

}  // namespace solitaire
