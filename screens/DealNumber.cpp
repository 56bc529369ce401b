/*
 * Turns typed text into a deal number and a deal into the caption that names it, and holds the
 * hooks through which the application supplies the current caption and the challenge action. The
 * hooks are function-local statics returned by reference, so one assignment is seen by later
 * callers. They start empty, and calling an empty std::function throws, so a hook is tested before
 * it is called.
 */
#include "screens/DealNumber.h"

#include <fmt/format.h>

#include <charconv>

namespace solitaire::screens {
namespace {

// "MM/dd/yy" as the daily status stores it; none for any other text.
std::optional<DateTime::Date> ParseDailyInfo(std::string_view text) {
    int parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (text.size() < 2) return std::nullopt;
        auto [end, error] = std::from_chars(text.data(), text.data() + 2, parts[i]);
        if (error != std::errc() || end != text.data() + 2) return std::nullopt;
        text.remove_prefix(2);
        if (i < 2) {
            if (text.empty() || text.front() != '/') return std::nullopt;
            text.remove_prefix(1);
        }
    }
    // The month is checked before DaysInMonth is asked about it, and DealCaption relies on the
    // same check to index Months. "02/30/27" passes here and fails on the day count below.
    if (!text.empty() || parts[0] < 1 || parts[0] > 12 || parts[1] < 1) return std::nullopt;
    DateTime::Date date{2000 + parts[2], parts[0], parts[1]};
    if (date.day > DateTime::DaysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

}  // namespace

std::optional<int32_t> ParseDealNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 32) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // Parsed in 64 bits, so 2147483648 is read whole and refused by the range check; a number too
    // long even for that makes from_chars report an error.
    uint64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value < 1 || value > uint64_t(MaxDealNumber)) return std::nullopt;
    return int32_t(value);
}

std::string DealCaption(const Deck& deck, GameType type, std::string_view playingDaily) {
    // Tested first, so a daily deal is named by its date even when its deck is winnable and has a
    // seed.
    if (type == GameType::DailyChallenge) {
        static constexpr const char* Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
        auto date = ParseDailyInfo(playingDaily);
        if (!date) return "Daily challenge";
        return fmt::format("Daily challenge of {} {}, {}", Months[date->month - 1], date->day, date->year);
    }
    if (deck.isWinnable && deck.deckSeed >= 1) return fmt::format("Deal #{}", deck.deckSeed);
    return "";
}

std::function<std::string()>& CurrentDealCaption() {
    static std::function<std::string()> caption;
    return caption;
}

std::string CurrentDealCaptionText() { return CurrentDealCaption() ? CurrentDealCaption()() : ""; }

std::function<bool()>& CanChallengeFriend() {
    static std::function<bool()> can;
    return can;
}

std::function<void()>& ChallengeFriend() {
    static std::function<void()> challenge;
    return challenge;
}

}  // namespace solitaire::screens
