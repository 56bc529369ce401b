#pragma once
// What the settings screen and the screens it opens need from the application, wired once at
// start-up. Whatever is left unset makes its button hidden or its call do nothing, so the screens
// also run in tests without an application.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace solitaire::screens {
class INavigation;
}

namespace solitaire::platform {
class ILinkOpener;
}

namespace solitaire::screens {

// The facts the support mail carries about the device.
struct DeviceFacts {
    std::string advertisingIdentifier;  // empty when the platform gives none
    std::string deviceModel;
    std::string operatingSystem;
    int screenWidth = 0;
    int screenHeight = 0;
};

// Addresses supplied with the build; an empty one hides its button.
struct GameLinks {
    std::string iosContactUs;      // the support mail address (with or without "mailto:")
    std::string androidContactUs;  // the one this build uses
    std::string privacyPolicy;     // web pages
    std::string termsAndConditions;
    std::string faq;
};

// What the debug screen shows besides the frame time.
struct DebugFacts {
    std::string dataFolder;
    std::string version;
    std::string buildType;
    std::optional<std::uintmax_t> databaseBytes;  // none: no such file yet
    std::optional<std::uintmax_t> queueBytes;
};

struct SettingsServices {
    static SettingsServices& Instance();

    std::string appVersion = "1.0.0";
    GameLinks links;

    // The game analytics' delayed event (recorded one second later).
    std::function<void(const std::string&)> trackEvent;
    // A new random deal, after a change of draw mode or scoring answered with "Yes".
    std::function<void()> startGameRandomDeck;
    // The banner advertisement, hidden while the settings are shown.
    std::function<void()> hideBanner, showBanner;
    std::function<DeviceFacts()> deviceFacts;
    std::function<DebugFacts()> debugFacts;
    // Pushes the statistics screen; unset: the statistics button is hidden.
    std::function<void(screens::INavigation&)> showStatistics;
    // Null: the process's opener (platform::LinkOpener).
    platform::ILinkOpener* linkOpener = nullptr;

    void TrackEvent(const std::string& name) const {
        if (trackEvent) trackEvent(name);
    }
    platform::ILinkOpener& Links() const;
};

}  // namespace solitaire::screens
