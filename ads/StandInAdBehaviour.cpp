#include "ads/StandInAdBehaviour.h"

#include "ads/AdTimings.h"

#include <cmath>
#include <stdexcept>

namespace solitaire::ads {

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "?";
}

AdFormat FormatFromName(const std::string& name) {
    // Compares with FormatName's own spellings, so both directions agree; the match is exact, and
    // "Banner" is refused. A new format must join this list and the one in
    // StandInAdBehaviour::Check.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        if (name == FormatName(f)) return f;
    throw std::invalid_argument("unknown ad format \"" + name + "\" (interstitial, rewarded or banner)");
}

void StandInFormatBehaviour::Check(const std::string& where) const {
    auto fail = [&](const std::string& what) { throw std::invalid_argument(where + ": " + what); };
    if (!std::isfinite(fillRate) || fillRate < 0 || fillRate > 1) fail("fillRate must lie between 0 and 1");
    auto timing = [&](const char* key, double value, const TimingRange& range) {
        if (!range.Holds(value)) fail(std::string(key) + " must lie " + range.Text());
    };
    timing("loadSeconds", loadSeconds, Timings::StandInLoad);
    timing("presentSeconds", presentSeconds, Timings::StandInPresent);
    timing("closeAfterSeconds", closeAfterSeconds, Timings::StandInCloseAfter);
    timing("refreshSeconds", refreshSeconds, Timings::StandInRefresh);
    if (failureCodes.empty()) fail("failureCodes needs at least one code");
}

StandInFormatBehaviour& StandInAdBehaviour::For(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return interstitial;
        case AdFormat::Rewarded: return rewarded;
        case AdFormat::Banner: return banner;
    }
    // Reached only by a value that is none of the named formats.
    return interstitial;
}

const StandInFormatBehaviour& StandInAdBehaviour::For(AdFormat format) const {
    // The cast lets both overloads share one switch; the other one only picks a member and changes
    // nothing, and the result is const again.
    return const_cast<StandInAdBehaviour*>(this)->For(format);
}

void StandInAdBehaviour::Check() const {
    if (!Timings::StandInInitialize.Holds(initializeSeconds))
        throw std::invalid_argument("standIn: initializeSeconds must lie " + Timings::StandInInitialize.Text());
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        For(f).Check(std::string("standIn.") + FormatName(f));
}

}  // namespace solitaire::ads
