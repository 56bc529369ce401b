#pragma once
#include "table/SolitaireSessionScript.h"

#include <string>
#include <utility>
#include <vector>

// The game's clips by name, and the session's clip sets built from them.
namespace solitaire::GameSounds {
std::vector<std::pair<std::string, std::vector<float>>> Synthesise();
SessionClips SessionSet();
sound::SoundEffect ButtonClick();
}  // namespace solitaire::GameSounds
