#pragma once
#include "cards/Deck.h"
#include "persistence/Preferences.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace solitaire::screens {

// A winnable deal is named by its seed, a number from 1 to MaxDealNumber: the number a player
// reads in the new-game dialog and on the win screen, and types to play that deal again.
constexpr int32_t MaxDealNumber = std::numeric_limits<int32_t>::max();
constexpr const char* DealNumberRangeMessage = "Enter a number from 1 to 2147483647";

// The deal a typed number names: digits only, 1 to MaxDealNumber (leading zeros allowed).
std::optional<int32_t> ParseDealNumber(std::string_view digits);

// How the screens name a deal: "Deal #123456789" for a winnable deal, the date for a daily
// challenge ("Daily challenge of March 5, 2027", from the PlayingDaily text), nothing for a
// random deal, whose seed is no number a player could type back.
std::string DealCaption(const Deck& deck, GameType type, std::string_view playingDaily);

// The caption of the game being played, given by the application; empty where none is set.
std::function<std::string()>& CurrentDealCaption();
std::string CurrentDealCaptionText();

// "Challenge a friend" beside the deal's number: shown while the application can hand on a link
// to the deal being played (a winnable deal, not a daily challenge); pressing it hands it on.
std::function<bool()>& CanChallengeFriend();
std::function<void()>& ChallengeFriend();

}  // namespace solitaire::screens
