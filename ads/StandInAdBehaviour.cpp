#include "ads/StandInAdBehaviour.h"

#include <cmath>
#include <stdexcept>

namespace solitaire::ads {

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Compares against FormatName, so both directions share one spelling; case matters.
AdFormat FormatFromName(const std::string& name) {
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        if (name == FormatName(f)) return f;
    throw std::invalid_argument("unknown ad format \"" + name + "\" (interstitial, rewarded or banner)");
}

void StandInFormatBehaviour::Check(const std::string& where) const {
    auto fail = [&](const std::string& what) { throw std::invalid_argument(where + ": " + what); };
    // The isfinite tests are needed because NaN compares false with everything and would pass the
    // range checks. Both 0 and 1 are allowed.
    if (!std::isfinite(fillRate) || fillRate < 0 || fillRate > 1) fail("fillRate must lie between 0 and 1");
    if (!std::isfinite(loadSeconds) || loadSeconds < 0) fail("loadSeconds must not be negative");
    if (!std::isfinite(presentSeconds) || presentSeconds < 0) fail("presentSeconds must not be negative");
    if (closeAfterSeconds < 0) fail("closeAfterSeconds must not be negative");
    // Unlike the other durations this one may not be zero, as it is the interval between repeated
    // banners.
    if (!std::isfinite(refreshSeconds) || refreshSeconds <= 0) fail("refreshSeconds must be positive");
    if (failureCodes.empty()) fail("failureCodes needs at least one code");
}

StandInFormatBehaviour& StandInAdBehaviour::For(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return interstitial;
        case AdFormat::Rewarded: return rewarded;
        case AdFormat::Banner: return banner;
    }
    return interstitial;
}

const StandInFormatBehaviour& StandInAdBehaviour::For(AdFormat format) const {
    // The other overload only selects a member and writes nothing, so casting const away here
    // modifies nothing.
    return const_cast<StandInAdBehaviour*>(this)->For(format);
}

void StandInAdBehaviour::Check() const {
    if (!std::isfinite(initializeSeconds) || initializeSeconds < 0)
        throw std::invalid_argument("standIn: initializeSeconds must not be negative");
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        For(f).Check(std::string("standIn.") + FormatName(f));
}

}  // namespace solitaire::ads
