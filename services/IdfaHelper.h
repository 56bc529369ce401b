#pragma once
#include "platform/runtime/Completion.h"
#include "platform/runtime/Task.h"
#include "services/DeviceInfo.h"

#include <optional>
#include <string>

namespace solitaire::services {

// The advertising identifier, asked from the platform once per process and then kept.
// The platform gets ten chances, one second apart, to answer; without an answer (or when it
// cannot be asked) the result is none. Limited ad tracking answers the zero identifier.
class IDFAHelper {
public:
    static constexpr const char* LimitedTrackingId = "00000000-0000-0000-0000-000000000000";
    static constexpr int Attempts = 10;
    static constexpr double AttemptIntervalSeconds = 1.0;

    static rt::Task<std::optional<std::string>> Get(DeviceInfo& device = DeviceInfo::Current());
    static void ResetForTesting();

private:
    static std::optional<rt::Completion<std::optional<std::string>>>& Shared();
};

}  // namespace solitaire::services
