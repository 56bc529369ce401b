#pragma once
#include "platform/Event.h"

#include <functional>

namespace solitaire {

// What the table asks of its surroundings: the screen's shape. The application wires the
// orientation to its screen manager; without that the table takes the scene's screen size.
struct TableEnvironment {
    // Portrait or landscape; default: the scene's screen is taller than wide.
    static std::function<bool()>& PortraitQuery();
    static bool IsPortrait();
    // Raised by the application when the screen turns.
    static Event<>& OrientationChanged();
};

// The input state of one session. Each session owns its own, and its card views share it, so
// that a session being replaced and the one replacing it never see each other's pause or freeze.
struct SessionLocks {
    bool paused = false;
    double freezeTime = 0;      // card input frozen until this scaled time
    double freezeUndoTime = 0;  // undo requests before this scaled time are dropped
    static double Now();        // the scaled time of the scheduler
    bool IsFreezed() const { return freezeTime > Now(); }
    bool IsCardsLock() const { return paused || IsFreezed(); }
};

}  // namespace solitaire
