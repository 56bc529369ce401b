#pragma once
#include "table/SolitaireSessionScript.h"

#include <string>
#include <utility>
#include <vector>

// The game's clips by name, and the session's clip sets built from them.
namespace GameSounds {
std::vector<std::pair<std::string, std::vector<float>>> Synthesise();
SessionClips SessionSet();
zendro::sound::SoundEffect ButtonClick();
}  // namespace GameSounds
