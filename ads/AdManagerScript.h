#pragma once
#include "ads/AdManager.h"

#include <functional>
#include <string>

namespace solitaire::ads {

// The game's ad manager: an interstitial before every new game.
class AdManagerScript : public AdManager {
public:
    static constexpr const char* NewGamePlacement = "new_game";

    explicit AdManagerScript(Options options);

    // The process's manager when it is this game's one (null before one has started).
    static AdManagerScript* Instance();

    // Records "AdShow"; the new-game placement shows an interstitial, which runs `completed`
    // once it has closed (or at once when none is shown); any other placement completes at once.
    void ShowAdForPlacement(const std::string& placement, std::function<void()> completed);

    // Records a game event the way the game's analytics do (default: its TrackEvent).
    std::function<void(const std::string&)> trackEvent;
};

}  // namespace solitaire::ads
