#pragma once
#include <functional>
#include <string>

namespace solitaire::ui {
class INativeDialogs;
}

namespace solitaire::screens {

// The rating request shown before a new game after a win: the first two requests only count,
// the third shows the platform's rating dialog once; a forced request always shows it.
class RateUsScript {
public:
    static constexpr const char* Title = "Worth 5 stars?";
    static constexpr const char* Message =
        "If you like the game, please consider giving us a 5 star rating. Doing so would ensure other players to "
        "discover and enjoy the game. Thank you!";

    // The game's store page (a setting of the build; empty: no page to open).
    static std::string& StorePageAddress();
    // The dialogs used; default: the process-wide native dialogs.
    static ui::INativeDialogs*& Dialogs();

    // True when the dialog opened; `completed` has then already run.
    static bool ShowIfNeeded(const std::function<void()>& completed, bool forced);
};

}  // namespace solitaire::screens
