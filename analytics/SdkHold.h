#pragma once
#include "platform/runtime/Scheduler.h"

#include <functional>

namespace solitaire::analytics {

// The outside SDKs receive nothing in the first 15 seconds of the process: an event logged
// earlier waits one frame and then the rest of that time.
inline constexpr double SdkHoldSeconds = 15.0;

inline rt::Task<void> HoldUntilSdkReady(double secondsSinceStart) {
    double wait = SdkHoldSeconds - secondsSinceStart;
    if (wait > 0.001) {
        co_await rt::NextFrame();
        co_await rt::WaitRealSeconds(wait);
    }
}

}
