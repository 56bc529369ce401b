#pragma once
#include "table/SolitaireSessionScript.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The game's clips by name, and the session's clip sets built from them.
namespace solitaire::GameSounds {
// Synthesises one clip's samples (mono, at sound::synth::SampleRate).
using ClipMaker = std::function<std::vector<float>()>;
std::vector<std::pair<std::string, ClipMaker>> Clips();
SessionClips SessionSet();
sound::SoundEffect ButtonClick();
}  // namespace solitaire::GameSounds
