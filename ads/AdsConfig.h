#pragma once
#include "ads/AdTypes.h"
#include "ads/StandInAdBehaviour.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace solitaire::ads {

// The ad manager's build settings; the defaults apply when the build does not set them.
struct AdManagerSettings {
    BannerPosition bannerPosition = BannerPosition::Bottom;
    float interstitialAutoRequestInSeconds = 20;
    float rewardedVideoAutoRequestInSeconds = 20;
    float interstitialPrefetchDelay = 0;
    float rewardedVideoPrefetchDelay = 10;
};

struct AdsConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The build's advertising configuration (config/ads.json):
//   {"mediation": {"sdkKey": "...", "androidInterstitialId": "...", ...},
//    "manager": {"bannerPosition": "Bottom", "interstitialPrefetchDelay": 0, ...},
//    "standIn": {"initializeSeconds": 0.5, "interstitial": {"fillRate": 1, ...}, ...}}
// Every section and key is optional; an unknown key or a value of the wrong kind is an error,
// so that a misspelt setting is reported instead of silently ignored.
struct AdsConfig {
    static constexpr const char* FileName = "ads.json";

    AdUnitsConfig units;
    AdManagerSettings manager;
    StandInAdBehaviour standIn;

    // Throws AdsConfigError with the reason (file name included).
    static AdsConfig Load(const std::filesystem::path& file);
    static AdsConfig FromJson(const nlohmann::json& root);
};

}  // namespace solitaire::ads
