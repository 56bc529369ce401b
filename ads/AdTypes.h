#pragma once
#include <map>
#include <string>

namespace solitaire::ads {

enum class BannerPosition { Top = 1, Bottom = 2 };
enum class BannerType { Banner = 1, BigBanner = 2 };  // the big one on tablets

// The parameters every advertisement event carries (the analytics payload).
using AdParams = std::map<std::string, std::string>;

// The build's ad unit identifiers and SDK key (the mediation section). Empty identifiers mean
// the format is not offered.
struct AdUnitsConfig {
    std::string sdkKey;
    std::string androidBannerId, androidInterstitialId, androidExpressInterstitialId, androidRewardedVideoId;
    std::string iosBannerId, iosInterstitialId, iosExpressInterstitialId, iosRewardedVideoId;

    // The identifier of the platform the game runs on. Every platform other than iOS (the
    // desktop build included) uses the Android identifiers.
    static const std::string& GetPlatformId(const std::string& ios, const std::string& android, bool onIos) {
        return onIos ? ios : android;
    }
};

// "True" / "False", as the analytics payloads and log lines spell booleans.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace solitaire::ads
