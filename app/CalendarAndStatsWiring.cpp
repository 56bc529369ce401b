#include "app/CalendarAndStatsWiring.h"

#include "ads/AdManagerScript.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/SolitaireApplication.h"
#include "screens/DailyChallengeScreenScript.h"
#include "screens/GameScreens.h"
#include "screens/StatsScreenScript.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::app {

using solitaire::screens::DailyChallengeScreenScript;
using solitaire::screens::StatsScreenScript;

void WireCalendarAndStatistics(zendro::ui::UIScreenFactory& factory) {
    if (!factory.FindByName(DailyChallengeScreenScript::TemplateName)) DailyChallengeScreenScript::Register(factory);
    if (!factory.FindByName(StatsScreenScript::TemplateName)) StatsScreenScript::Register(factory);

    auto& hooks = DailyChallengeScreenScript::Hooks();
    hooks.trackEvent = [](const std::string& name) {
        if (auto* analytics = Zendro::Analytics::SolitaireAnalytics::Instance()) analytics->TrackEvent(name);
    };
    hooks.startChallenge = [](DateTime::Date date) {
        if (auto* app = SolitaireApplication::Instance()) app->StartChallenge(date);
    };
    hooks.resumeGame = [] {
        if (auto* app = SolitaireApplication::Instance()) app->PauseSession(false);
    };
    hooks.checkSessionAndStartGame = [] {
        if (auto* app = SolitaireApplication::Instance()) app->CheckSessionAndStartGame();
    };
    // The banner goes while the calendar covers the game and comes back when it closes.
    hooks.hideBanner = [] {
        if (auto* ads = solitaire::ads::AdManagerScript::Instance()) ads->HideBanner();
    };
    hooks.showBanner = [] {
        if (auto* ads = solitaire::ads::AdManagerScript::Instance()) ads->ShowBanner();
    };

    zendro::ui::GameOptionsScript::DailyAvailable() = [] { return true; };
}

void UnwireCalendarAndStatistics() {
    DailyChallengeScreenScript::Hooks() = {};
    zendro::ui::GameOptionsScript::DailyAvailable() = nullptr;
}

}  // namespace solitaire::app
