/*
 * Ties the ad manager to the game: placements are mapped to shows, and `completed` is either
 * handed on to the show or called directly.
 */
#include "ads/AdManagerScript.h"

#include "analytics/SolitaireAnalytics.h"

namespace solitaire::ads {

AdManagerScript::AdManagerScript(Options options) : AdManager(std::move(options)) {
    trackEvent = [](const std::string& name) {
        // Looked up for each event; without the game's analytics the event is dropped.
        if (auto* analytics = analytics::SolitaireAnalytics::Instance()) analytics->TrackEvent(name);
    };
}

AdManagerScript* AdManagerScript::Instance() { return dynamic_cast<AdManagerScript*>(AdManager::Instance()); }

void AdManagerScript::ShowAdForPlacement(const std::string& placement, std::function<void()> completed) {
    if (trackEvent) trackEvent("AdShow");
    if (placement == NewGamePlacement) {
        ShowInterstitial(placement, std::move(completed), std::nullopt);
        return;
    }
    if (completed) completed();
}

}  // namespace solitaire::ads
