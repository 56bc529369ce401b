#pragma once
#include "platform/Event.h"

#include <functional>

// What the table asks of its surroundings: the screen's shape and the locks of the one running
// session. The application wires the orientation to its screen manager; without that the
// table takes the scene's screen size.
struct TableEnvironment {
    // Portrait or landscape; default: the scene's screen is taller than wide.
    static std::function<bool()>& PortraitQuery();
    static bool IsPortrait();
    // Raised by the application when the screen turns.
    static Event<>& OrientationChanged();
};

// The process-wide input state of the session (at most one session exists, so they act as
// its own state).
struct SessionLocks {
    static bool paused;
    static double freezeTime;      // card input frozen until this scaled time
    static double freezeUndoTime;  // undo requests before this scaled time are dropped
    static double Now();           // the scaled time of the scheduler
    static bool IsFreezed() { return freezeTime > Now(); }
    static bool IsCardsLock() { return paused || IsFreezed(); }
    static void Reset() { paused = false, freezeTime = 0, freezeUndoTime = 0; }
};
