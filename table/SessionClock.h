#pragma once
#include "table/TableEnvironment.h"

namespace solitaire {

class Solitaire;

// The session's own time: the game clock's seconds, the idle hint reminder's count, and the
// locks on input (pause, the freeze of a hint animation, the undo throttle).
class SessionClock {
public:
    explicit SessionClock(SessionLocks& locks) : locks_(locks) {}

    // ---- the game clock ----
    // The scaled time this session has seen, frame by frame: the clock counts its seconds on it,
    // so that its ticks do not depend on how long the process ran before the session began.
    void Advance(double dt) { clockTime_ += dt; }
    // A game starts: its next second is counted from now.
    void StartCounting() { fractionOfSecond_ = clockTime_; }
    // One fixed step: ticks the game once more than a second has passed since the last tick, so a
    // pause of any length yields a single tick when it ends.
    void FixedStep(Solitaire& game);
    double fractionOfSecond() const { return fractionOfSecond_; }
    double SecondsUntilNextTick() const { return fractionOfSecond_ + 1.0 - clockTime_; }

    // ---- the idle hint reminder ----
    // One frame: counts while `idle`, else holds the count at 0. True when the count passed
    // `firstTimeout`: the toolbar is to call for attention, and the count restarts.
    bool CountIdle(double dt, bool idle, float firstTimeout, float repeatTimeout);
    void ResetReminder() { hintTimeOut_ = 0; }
    float hintTimeOut() const { return hintTimeOut_; }

    // ---- locks ----
    void Pause() { locks_.paused = true; }
    void Resume() { locks_.paused = false; }
    bool Paused() const { return locks_.paused; }
    // Card input waits `timeout` seconds from now, or longer when it already waits longer.
    void SetFreezeInput(float timeout);
    // True, and the next undo waits `timeout`, when the last one is long enough ago.
    bool TakeUndoTurn(float timeout);
    void HoldUndo(float timeout);
    bool UndoHeld() const { return SessionLocks::Now() <= locks_.freezeUndoTime; }
    const SessionLocks& Locks() const { return locks_; }

private:
    SessionLocks& locks_;
    double clockTime_ = 0;
    double fractionOfSecond_ = 0;  // the clock time of the last tick
    float hintTimeOut_ = 0;        // idle time counted by the reminder
};

}  // namespace solitaire
