/*
 * Chooses the saving notice from two failure flags, giving one text for both failures together,
 * and words the count of changes lost at quit.
 */
#include "app/SaveNotices.h"

#include <fmt/format.h>

namespace solitaire::SaveNotices {

std::string StatusText(bool settingsFail, bool movesHeldUp) {
    if (movesHeldUp) return settingsFail ? NothingCanBeSaved : MovesCannotBeSaved;
    return settingsFail ? SettingsCannotBeSaved : "";
}

std::string LostAtQuit(uint64_t waitingWrites) {
    return fmt::format("Not saved: the last {} change{} of this game are lost", waitingWrites, waitingWrites == 1 ? "" : "s");
}

}  // namespace solitaire::SaveNotices
