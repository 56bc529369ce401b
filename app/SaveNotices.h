#pragma once
#include <cstdint>
#include <string>

namespace solitaire::SaveNotices {

// What the status line says about saving; empty while everything is stored.
inline constexpr const char* SettingsCannotBeSaved = "Settings cannot be saved";
inline constexpr const char* MovesCannotBeSaved = "Moves cannot be saved";
inline constexpr const char* NothingCanBeSaved = "Moves and settings cannot be saved";
std::string StatusText(bool settingsFail, bool movesHeldUp);

// Said at quit while writes are held up: they are lost when the program ends.
std::string LostAtQuit(uint64_t waitingWrites);

}  // namespace solitaire::SaveNotices
