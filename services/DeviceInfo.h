#pragma once
#include <functional>
#include <optional>
#include <string>

namespace solitaire::services {

// How the device reaches the network right now.
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The facts about the device that the service messages carry. The application fills them
// at start-up from the platform; the defaults describe the desktop build.
struct DeviceInfo {
    std::string appVersion = "1.0.0";
    std::string deviceId;                 // the platform's unique device identifier
    std::string deviceModel = "Desktop";
    std::string operatingSystem;          // the platform's description, e.g. "Linux 6.1.0 x86_64"
    std::string systemLanguage = "English";
    std::string languageCode = "en";
    int screenWidth = 540;
    int screenHeight = 960;
    float screenDpi = 96.0f;              // what the platform reports

    // Asked afresh at every use.
    std::function<NetworkReachability()> reachability = [] { return NetworkReachability::ViaLocalAreaNetwork; };

    // The platform's advertising identifier: called at most ten times, one second apart,
    // until it answers. Return std::nullopt for "no answer yet"; an answer of "" means the
    // platform cannot give one. Ad tracking limited is answered with the zero identifier.
    std::function<std::optional<std::string>()> advertisingIdentifier = [] { return std::optional<std::string>(""); };

    static DeviceInfo& Current();
    // Fills the desktop defaults that need the system: operating system, language.
    static DeviceInfo FromSystem();
};

// Screen density with the corrections for models that report a wrong one.
float ScreenDpi(const DeviceInfo& device);

// A random GUID in lowercase hyphenated 8-4-4-4-12 form, from the system's entropy source
// (never the game's seeded generator, whose sequence is reproducible).
std::string NewGuid();

// The local zone's current offset from UTC: "-05:00:00", "00:00:00", "05:30:00".
std::string UtcOffsetText();
std::string UtcOffsetText(long offsetSeconds);

}  // namespace solitaire::services
