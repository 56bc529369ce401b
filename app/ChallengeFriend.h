#pragma once
// "Challenge a friend": a link that deals the deal being played, and how the link leaves the
// game (the browser's share sheet or clipboard, the desktop's clipboard). Also the phone's
// vibrator where the browser offers it.
#include <cstdint>
#include <optional>
#include <string>

namespace solitaire::app {

// The address of the page with "?deal=N&draw=1" (or 3) for that winnable deal.
std::string ChallengeLink(const std::string& pageAddress, int32_t deal, bool dealThree);

// The page a friend opens: in the browser the page's own address, on the desktop the one the
// build's configuration names (empty when it names none).
std::string GamePageAddress(const std::string& configured);

// Hands the link on: the browser's share sheet, else its clipboard; the desktop's clipboard.
// False when it could not be handed on.
bool ShareLink(const std::string& title, const std::string& url);

// A short buzz of the phone, where the browser lets the page make one; nothing elsewhere.
void Vibrate(int milliseconds);

}  // namespace solitaire::app
