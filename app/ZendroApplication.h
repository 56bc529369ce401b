#pragma once
#include "platform/DateTime.h"

#include <string>

namespace solitaire::services {

// The maker's reusable application base: records first start-up, the previous version and the
// install date in the settings store when the application object is created.
class Application {
public:
    static constexpr const char* FirstStartupPrefsKey = "FirstStartup";
    static constexpr const char* AppVersionPrefsKey = "AppVersion";
    static constexpr const char* InstallDatePrefsKey = "ORV_Application_InstallDate";
    static constexpr int FirstStartupValue = 138;

    explicit Application(std::string version);
    virtual ~Application();

    static Application* Instance();

    bool FirstStartup = false;
    TimePoint InstallDate{};
    std::string PrevVersion;
    std::string Version;
    int SessionNumber = 0;

protected:
    // The base's start-up steps: the start-up time, once per process, in the System log group.
    void BaseStartup(double engineSeconds, double processMilliseconds);

private:
    static bool logStartupTimeOnlyOnce;
};

}  // namespace solitaire::services
