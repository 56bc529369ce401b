#pragma once

namespace solitaire::screens {
class UIScreenFactory;
}

namespace solitaire::app {

// Registers the daily-challenge calendar and the statistics screen and connects the calendar to
// the application object of the moment (SolitaireApplication::Instance()) and the ad manager:
// starting a day's challenge, resuming the paused game, the deal that follows its closing, the
// banner hidden while it shows, its analytics events.
void WireCalendarAndStatistics(screens::UIScreenFactory& factory);
// Drops the connections again (the application object goes).
void UnwireCalendarAndStatistics();

}  // namespace solitaire::app
