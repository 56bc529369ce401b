#pragma once
#include "platform/runtime/Component.h"
#include "engine/FinishedGame.h"
#include "platform/runtime/SceneObject.h"

#include <functional>
#include <memory>
#include <vector>

namespace solitaire {

class ISessionToolbar;
class SessionSounds;
class SessionViews;
class Solitaire;
class WinAnimation;
struct SessionHooks;

// Makes a win animation's component on the object it is given.
using WinAnimationMaker = std::function<WinAnimation&(rt::SceneObject&)>;

// The end of a won game: the table stops taking cards, and 0.25 s later the stored game goes,
// the win is reported, a win animation plays over the table (when the setting is on) and the
// win screen follows.
class WinSequence {
public:
    WinSequence(const rt::Component& host, SessionViews& views, SessionSounds& sounds, const SessionHooks& hooks)
        : host_(host), views_(views), sounds_(sounds), hooks_(hooks) {}

    // A new game on the table.
    void Reset() { gameOver_ = false; }
    // After a win the table takes no more card input until the next game: no second win, no
    // second record.
    bool GameOver() const { return gameOver_; }

    // One of `animations` (chosen at random) plays before the win screen; none: the win screen
    // comes at once.
    void OnGameWon(Solitaire& game, std::shared_ptr<Entities::Game> record, ISessionToolbar* toolbar,
                   std::vector<WinAnimationMaker> animations);

private:
    void Run(Solitaire& game, std::shared_ptr<Entities::Game> record, ISessionToolbar* toolbar,
             const std::vector<WinAnimationMaker>& animations);

    const rt::Component& host_;  // the session: its object holds the views, timers and routines
    SessionViews& views_;
    SessionSounds& sounds_;
    const SessionHooks& hooks_;
    bool gameOver_ = false;
};

}  // namespace solitaire
