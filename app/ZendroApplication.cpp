/*
 * Keeps the pointer to the current application object and, on construction, brings the start-up
 * records in the settings store up to date.
 */
#include "app/ZendroApplication.h"

#include "platform/Log.h"
#include "platform/SettingsStore.h"

#include <chrono>
#include <fmt/format.h>

namespace solitaire::services {
namespace {
Application* instance = nullptr;
}

bool Application::logStartupTimeOnlyOnce = true;

Application* Application::Instance() { return instance; }

Application::Application(std::string version) : Version(std::move(version)) {
    instance = this;
    ISettingsStore& store = Settings::Instance();
    // Must come before the SetInt below, which creates the key and would make a first start look
    // like a later one.
    FirstStartup = !store.HasKey(FirstStartupPrefsKey);
    store.SetInt(FirstStartupPrefsKey, FirstStartupValue);
    // Without a stored version, PrevVersion equals Version.
    PrevVersion = store.GetString(AppVersionPrefsKey, Version);
    store.SetString(AppVersionPrefsKey, Version);
    if (!store.HasKey(InstallDatePrefsKey)) {
        TimePoint now = DateTime::Now();
        // An installation that predates the key counts as installed a day ago.
        if (!FirstStartup) now -= std::chrono::hours(24);
        store.SetString(InstallDatePrefsKey, DateTime::ToRoundTrip(now));
    }
    // A stored text that does not parse leaves InstallDate at its default value.
    if (auto parsed = DateTime::FromRoundTrip(store.GetString(InstallDatePrefsKey))) InstallDate = *parsed;
}

Application::~Application() {
    // If a later object has taken the pointer over, destroying this one must not clear it.
    if (instance == this) instance = nullptr;
}

void Application::BaseStartup(double engineSeconds, double processMilliseconds) {
    if (!logStartupTimeOnlyOnce) return;
    logStartupTimeOnlyOnce = false;
    Logger::Info(LogGroups::System,
                 fmt::format("Startup time: {:.0f} ms since the process started, {:.3f} s of engine time, at {}, first "
                             "startup: {}",
                             processMilliseconds, engineSeconds, DateTime::ToRoundTrip(DateTime::Now()), FirstStartup));
}

}  // namespace solitaire::services
