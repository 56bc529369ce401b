#pragma once
#include "engine/Manager.h"

#include <functional>
#include <memory>
#include <string>

namespace solitaire {

class Solitaire;

// What the session reports to, and asks of, the application around it. Each may be left empty.
struct SessionHooks {
    std::function<void(Solitaire&)> onGameWonAnalytics;   // SolitaireAnalytics.OnGameWon
    std::function<void(Solitaire&)> onGameLostAnalytics;  // SolitaireAnalytics.OnGameLost
    std::function<void()> onPlayCard;                     // the analytics event "PlayCard"
    std::function<void()> onMoveCounted;                  // every move the game counts (analytics)
    std::function<void(const std::string&, const std::string&)> showMessage;  // a modal notice
    std::function<std::shared_ptr<Manager>()> makePersistenceManager;       // default: a dummy
    std::function<void()> cleanupStoredGame;                                 // delete the stored game
    // Switches the keep-the-drawing surface on for the win animation.
    std::function<void()> enableDontClearAnimation;
    // A short buzz of the phone (milliseconds): a card that cannot go where it was dropped, a win.
    std::function<void(int)> buzz;

    // The notice for a pass through the stock that Vegas scoring no longer allows.
    void TellVegasRecycle() const;
};

}  // namespace solitaire
