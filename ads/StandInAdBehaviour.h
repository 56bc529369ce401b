#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace solitaire::ads {

enum class AdFormat { Interstitial, Rewarded, Banner };

// "interstitial", "rewarded", "banner"; FormatFromName throws std::invalid_argument for others.
const char* FormatName(AdFormat format);
AdFormat FormatFromName(const std::string& name);

// How the stand-in ad-mediation SDK answers for one format.
struct StandInFormatBehaviour {
    double fillRate = 1.0;              // share of loads that get an advertisement, 0 to 1
    double loadSeconds = 1.0;           // from the load call to its answer
    std::vector<int> failureCodes{204}; // codes of failed loads, used in turn
    bool displayFails = false;          // every show fails with displayFailureCode
    int displayFailureCode = -23;
    double presentSeconds = 0.25;       // full-screen: from the show call until the ad is on screen
    int closeAfterSeconds = 5;          // full-screen: countdown before the close button appears
    double refreshSeconds = 30;         // banner: a new advertisement this often while it exists
    std::string network = "Stand-in Network";

    // Throws std::invalid_argument naming the bad value.
    void Check(const std::string& where) const;
};

// The whole stand-in's behaviour: read from the build's configuration and changed at run time
// by tests and the headless script.
struct StandInAdBehaviour {
    double initializeSeconds = 0.5;
    bool appliesForConsent = false;  // whether consent rules apply to this user
    bool tablet = false;             // the device counts as a tablet (big banners)
    uint64_t seed = 1;               // of the stand-in's own generator, which decides the fills
    StandInFormatBehaviour interstitial;
    StandInFormatBehaviour rewarded{1.0, 1.0, {204}, false, -23, 0.25, 15, 30, "Stand-in Network"};
    StandInFormatBehaviour banner;

    StandInFormatBehaviour& For(AdFormat format);
    const StandInFormatBehaviour& For(AdFormat format) const;
    void Check() const;
};

}  // namespace solitaire::ads
