/*
 * Decides from a stored win counter whether to open the rating dialog, with process-wide settings
 * for the dialogs and the store address.
 */
#include "screens/RateUsScript.h"

#include "persistence/Preferences.h"
#include "platform/Log.h"
#include "platform/ui/NativeDialogs.h"

namespace solitaire::screens {

std::string& RateUsScript::StorePageAddress() {
    static std::string address;
    return address;
}

ui::INativeDialogs*& RateUsScript::Dialogs() {
    static ui::INativeDialogs* dialogs = nullptr;
    return dialogs;
}

// A negative counter blocks unforced requests. A stored 2 becomes 3 and returns false; the next
// call finds 3 and opens the dialog.
bool RateUsScript::ShowIfNeeded(const std::function<void()>& completed, bool forced) {
    Preferences& prefs = Preferences::Instance();
    const int wins = prefs.WinsSinceRateUsRequest();
    if (!forced && wins < 0) return false;
    if (!forced && wins <= 2) {
        prefs.SetWinsSinceRateUsRequest(wins + 1);
        return false;
    }
    ui::INativeDialogs& dialogs = Dialogs() ? *Dialogs() : ui::NativeDialogs::Instance();
    // The answer is not used: the store page opens from the platform's own dialog.
    dialogs.ShowDialog(Title, Message, {"Yes", "Maybe later", "No, thank you"}, [](int answer) {
        if (answer == 0 && !StorePageAddress().empty())
            Logger::Info(LogGroups::UI, "Rating request: opening " + StorePageAddress());
    });
    if (completed) completed();
    // Written after completed(), so a counter changed in there is overwritten.
    prefs.SetWinsSinceRateUsRequest(-1);
    return true;
}

}  // namespace solitaire::screens
