/*
 * Asks the device for its advertising identifier by polling, and lets callers that arrive during
 * or after the first poll await its outcome through one shared completion.
 */
#include "services/IdfaHelper.h"

#include "platform/runtime/Scheduler.h"

namespace solitaire::services {

std::optional<rt::Completion<std::optional<std::string>>>& IDFAHelper::Shared() {
    static std::optional<rt::Completion<std::optional<std::string>>> shared;
    return shared;
}

void IDFAHelper::ResetForTesting() { Shared().reset(); }

rt::Task<std::optional<std::string>> IDFAHelper::Get(DeviceInfo& device) {
    if (Shared()) co_return co_await *Shared();
    rt::Completion<std::optional<std::string>> result;
    // Stored before the first wait, so a call arriving mid-poll joins this one.
    Shared() = result;
    std::optional<std::string> id;
    for (int attempt = 0; attempt <= Attempts; ++attempt) {
        // No answer means ask again; an empty answer ends the polling with none.
        std::optional<std::string> answer = device.advertisingIdentifier ? device.advertisingIdentifier() : std::string();
        if (answer) {
            if (!answer->empty()) id = *answer;
            break;
        }
        if (attempt == Attempts) break;
        co_await rt::WaitRealSeconds(AttemptIntervalSeconds);
    }
    result.SetResult(id);
    co_return id;
}

}  // namespace solitaire::services
