#include "app/CalendarAndStatsWiring.h"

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
    // The banner's hide and show come with the ad manager; until then the calendar leaves them unset.

    zendro::ui::GameOptionsScript::DailyAvailable() = [] { return true; };
}

}  // namespace solitaire::app
