/*
 * Connects the calendar and statistics screens to the rest of the game through callbacks held in
 * static hook objects. The callbacks capture nothing and look up the application, analytics or ad
 * manager when they run, so a missing one turns the call into no action. Wiring fills the hooks
 * and unwiring empties them, while the screen registrations stay in the factory.
 */
#include "app/CalendarAndStatsWiring.h"

#include "ads/AdManagerScript.h"
#include "analytics/SolitaireAnalytics.h"
#include "app/SolitaireApplication.h"
#include "screens/DailyChallengeScreenScript.h"
#include "screens/GameScreens.h"
#include "screens/StatsScreenScript.h"
#include "screens/UIScreenFactory.h"

namespace solitaire::app {

using screens::DailyChallengeScreenScript;
using screens::StatsScreenScript;

void WireCalendarAndStatistics(screens::UIScreenFactory& factory) {
    // The lookup by name lets wiring run again on the same factory without registering a screen
    // twice.
    if (!factory.FindByName(DailyChallengeScreenScript::TemplateName)) DailyChallengeScreenScript::Register(factory);
    if (!factory.FindByName(StatsScreenScript::TemplateName)) StatsScreenScript::Register(factory);

    auto& hooks = DailyChallengeScreenScript::Hooks();
    hooks.trackEvent = [](const std::string& name) {
        if (auto* analytics = analytics::SolitaireAnalytics::Instance()) analytics->TrackEvent(name);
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
        if (auto* ads = ads::AdManagerScript::Instance()) ads->HideBanner();
    };
    hooks.showBanner = [] {
        if (auto* ads = ads::AdManagerScript::Instance()) ads->ShowBanner();
    };

    screens::GameOptionsScript::DailyAvailable() = [] { return true; };
}

void UnwireCalendarAndStatistics() {
    // Assigning an empty value clears the whole hook set in one step, including hooks set
    // elsewhere.
    DailyChallengeScreenScript::Hooks() = {};
    screens::GameOptionsScript::DailyAvailable() = nullptr;
}

}  // namespace solitaire::app
