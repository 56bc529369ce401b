/*
 * Counts game seconds and idle time, and sets the input and undo locks in the shared SessionLocks.
 */
#include "table/SessionClock.h"

#include "engine/Solitaire.h"

#include <algorithm>

namespace solitaire {

void SessionClock::FixedStep(Solitaire& game) {
    if (locks_.paused) return;
    if (clockTime_ - fractionOfSecond_ > 1.0) {
        game.TickSecond();
        // Restarts from now: with the last tick at 10.0 and the clock at 15.3, one tick is given,
        // the next after 16.3.
        fractionOfSecond_ = clockTime_;
    }
}

bool SessionClock::CountIdle(double dt, bool idle, float firstTimeout, float repeatTimeout) {
    if (!idle) {
        hintTimeOut_ = 0;
        return false;
    }
    if (hintTimeOut_ > firstTimeout) {
        // Timeouts of 10 and 4 restart the count at 6, about 4 idle seconds before the next call.
        hintTimeOut_ = std::max(1.0f, firstTimeout - repeatTimeout);
        return true;
    }
    hintTimeOut_ += static_cast<float>(dt);
    return false;
}

void SessionClock::SetFreezeInput(float timeout) {
    if (timeout > 0) locks_.freezeTime = std::max(locks_.freezeTime, SessionLocks::Now() + timeout);
}

bool SessionClock::TakeUndoTurn(float timeout) {
    if (UndoHeld()) return false;
    HoldUndo(timeout);
    return true;
}

// Unlike SetFreezeInput, this may also shorten a running hold.
void SessionClock::HoldUndo(float timeout) { locks_.freezeUndoTime = SessionLocks::Now() + timeout; }

}  // namespace solitaire
