/*
 * Turns the advertising JSON into an AdsConfig, starting from the defaults and overwriting a field
 * only when its key is present. ReadObject hands each value to the setter its table holds for that
 * key; a section's setter calls ReadObject again with a table of its own. Into and Timing build
 * setters that write straight into the config being filled. A setter reports a bad value by a JSON
 * exception or OutOfRange, and ReadObject, which knows the key's place, turns either into an
 * AdsConfigError. Load adds the file name.
 */
#include "ads/AdsConfig.h"

#include "ads/AdTimings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <fstream>
#include <functional>
#include <map>

namespace solitaire::ads {

namespace {

using Json = nlohmann::json;

// A number outside what its key allows; the reader adds the key's place.
struct OutOfRange {
    std::string rule;  // "must lie between 1 and 3600 seconds"
};

// Reads the keys of one object through a table of setters; anything not in the table is refused.
void ReadObject(const Json& object, const std::string& where, const std::map<std::string, std::function<void(const Json&)>>& keys) {
    if (!object.is_object()) throw AdsConfigError(where + " must be an object");
    for (const auto& [key, value] : object.items()) {
        auto found = keys.find(key);
        if (found == keys.end()) throw AdsConfigError(where + ": unknown key \"" + key + "\"");
        // An AdsConfigError from a nested ReadObject matches neither handler and passes through
        // unchanged, so the message keeps the innermost place and is not wrapped a second time.
        try {
            found->second(value);
        } catch (const Json::exception&) {
            throw AdsConfigError(where + "." + key + " has the wrong kind of value");
        } catch (const OutOfRange& e) {
            throw AdsConfigError(where + "." + key + " " + e.rule + " (it is " + value.dump() + ")");
        }
    }
}

// Builds the setter for a plain field; the field's type decides which JSON kind is accepted. The
// setter holds a reference, so the field must outlive it.
template <typename T>
std::function<void(const Json&)> Into(T& field) {
    return [&field](const Json& value) {
        // bool has to come first, because it counts as an integral type and would otherwise be
        // read as a number.
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) throw Json::type_error::create(302, "not a boolean", nullptr);
        } else if constexpr (std::is_integral_v<T>) {
            // Checked before converting: a number too large for the field must not wrap round.
            if (!value.is_number_integer()) throw Json::type_error::create(302, "not a whole number", nullptr);
            using Limits = std::numeric_limits<T>;
            // The parser stores non-negative integers as unsigned, so those are compared as
            // uint64_t and negative ones as int64_t. An int field refuses 3000000000, which
            // exceeds 2147483647; the uint64_t seed refuses -1, which is below 0. The INT64_MAX
            // test skips the upper bound for uint64_t, whose maximum would become -1 as int64_t.
            const bool fits = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(Limits::max())
                                                         : value.get<int64_t>() >= int64_t(Limits::min()) &&
                                                               (Limits::max() > uint64_t(INT64_MAX) ||
                                                                value.get<int64_t>() <= int64_t(Limits::max()));
            if (!fits) throw OutOfRange{fmt::format("must be a whole number between {} and {}", Limits::min(), Limits::max())};
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!value.is_number()) throw Json::type_error::create(302, "not a number", nullptr);
        } else {
            if (!value.is_string() && !value.is_null()) throw Json::type_error::create(302, "not a text", nullptr);
            // A null text counts as empty, which for an ad unit identifier means the format is not
            // offered.
            if (value.is_null()) {
                field = T{};
                return;
            }
        }
        field = value.get<T>();
    };
}

// A timing: a number within `range` (a whole one for an integer field).
template <typename T>
std::function<void(const Json&)> Timing(T& field, TimingRange range) {
    return [&field, range](const Json& value) {
        if (!value.is_number()) throw Json::type_error::create(302, "not a number", nullptr);
        const double wide = value.get<double>();
        // The bounds are tested on the double, so the cast below gets only values in range. A
        // countdown of 5.0 is accepted as 5, unlike in Into, while 2.5 is refused.
        if constexpr (std::is_integral_v<T>) {
            if (!range.Holds(wide) || wide != std::floor(wide)) throw OutOfRange{"must be a whole number " + range.Text()};
        } else {
            if (!range.Holds(wide)) throw OutOfRange{"must lie " + range.Text()};
        }
        field = T(wide);
    };
}

// The format passed in already holds its defaults, so rewarded keeps its 15 second countdown
// unless closeAfterSeconds is given. fillRate gets no range test here; that is left to Check at
// the end of FromJson.
void ReadFormat(const Json& object, const std::string& where, StandInFormatBehaviour& f) {
    ReadObject(object, where,
               {{"fillRate", Into(f.fillRate)},
                {"loadSeconds", Timing(f.loadSeconds, Timings::StandInLoad)},
                {"failureCodes",
                 [&f](const Json& v) {
                     if (!v.is_array()) throw Json::type_error::create(302, "not a list", nullptr);
                     // Collected apart and assigned at the end, so the given codes replace the
                     // default 204 instead of joining it. An empty list gets through here and is
                     // refused later by Check.
                     std::vector<int> codes;
                     for (const Json& code : v) {
                         if (!code.is_number_integer()) throw Json::type_error::create(302, "not a code", nullptr);
                         codes.push_back(code.get<int>());
                     }
                     f.failureCodes = codes;
                 }},
                {"displayFails", Into(f.displayFails)},
                {"displayFailureCode", Into(f.displayFailureCode)},
                {"presentSeconds", Timing(f.presentSeconds, Timings::StandInPresent)},
                {"closeAfterSeconds", Timing(f.closeAfterSeconds, Timings::StandInCloseAfter)},
                {"refreshSeconds", Timing(f.refreshSeconds, Timings::StandInRefresh)},
                {"network", Into(f.network)}});
}

}  // namespace

AdsConfig AdsConfig::FromJson(const Json& root) {
    AdsConfig config;
    AdUnitsConfig& u = config.units;
    AdManagerSettings& m = config.manager;
    StandInAdBehaviour& s = config.standIn;
    ReadObject(root, "ads configuration",
               {{"mediation",
                 [&u](const Json& v) {
                     ReadObject(v, "mediation",
                                {{"sdkKey", Into(u.sdkKey)},
                                 {"androidBannerId", Into(u.androidBannerId)},
                                 {"androidInterstitialId", Into(u.androidInterstitialId)},
                                 {"androidExpressInterstitialId", Into(u.androidExpressInterstitialId)},
                                 {"androidRewardedVideoId", Into(u.androidRewardedVideoId)},
                                 {"iosBannerId", Into(u.iosBannerId)},
                                 {"iosInterstitialId", Into(u.iosInterstitialId)},
                                 {"iosExpressInterstitialId", Into(u.iosExpressInterstitialId)},
                                 {"iosRewardedVideoId", Into(u.iosRewardedVideoId)}});
                 }},
                {"manager",
                 [&m](const Json& v) {
                     ReadObject(v, "manager",
                                {{"bannerPosition",
                                  [&m](const Json& p) {
                                      // A value that is not a text equals neither word and ends in
                                      // the same error, which has to name its full place itself
                                      // because ReadObject adds nothing to an AdsConfigError.
                                      if (p == "Top") m.bannerPosition = BannerPosition::Top;
                                      else if (p == "Bottom") m.bannerPosition = BannerPosition::Bottom;
                                      else throw AdsConfigError("manager.bannerPosition must be \"Top\" or \"Bottom\"");
                                  }},
                                 {"interstitialAutoRequestInSeconds", Timing(m.interstitialAutoRequestInSeconds, Timings::RetryDelay)},
                                 {"rewardedVideoAutoRequestInSeconds", Timing(m.rewardedVideoAutoRequestInSeconds, Timings::RetryDelay)},
                                 {"interstitialPrefetchDelay", Timing(m.interstitialPrefetchDelay, Timings::PrefetchDelay)},
                                 {"rewardedVideoPrefetchDelay", Timing(m.rewardedVideoPrefetchDelay, Timings::PrefetchDelay)}});
                 }},
                {"standIn", [&s](const Json& v) {
                     ReadObject(v, "standIn",
                                {{"initializeSeconds", Timing(s.initializeSeconds, Timings::StandInInitialize)},
                                 {"appliesForConsent", Into(s.appliesForConsent)},
                                 {"tablet", Into(s.tablet)},
                                 {"seed", Into(s.seed)},
                                 {"interstitial", [&s](const Json& f) { ReadFormat(f, "standIn.interstitial", s.interstitial); }},
                                 {"rewarded", [&s](const Json& f) { ReadFormat(f, "standIn.rewarded", s.rewarded); }},
                                 {"banner", [&s](const Json& f) { ReadFormat(f, "standIn.banner", s.banner); }}});
                 }}});
    // Runs on the finished values, also without a standIn section, and catches what the setters
    // let through: a fillRate of 1.5 or an empty failureCodes. The exception is converted so that
    // Load's handler can add the file name.
    try {
        s.Check();
    } catch (const std::invalid_argument& e) {
        throw AdsConfigError(e.what());
    }
    return config;
}

AdsConfig AdsConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AdsConfigError("cannot read " + file.string());
    // With exceptions turned off, a syntax error, an empty file included, gives a discarded value
    // instead of a throw.
    Json root = Json::parse(in, nullptr, false);
    if (root.is_discarded()) throw AdsConfigError(file.string() + " is not valid JSON");
    try {
        return FromJson(root);
    } catch (const AdsConfigError& e) {
        throw AdsConfigError(file.string() + ": " + e.what());
    }
}

}  // namespace solitaire::ads
