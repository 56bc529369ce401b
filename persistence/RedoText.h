#pragma once
#include "engine/GameState.h"

#include <memory>
#include <string>
#include <vector>

namespace solitaire::RedoText {

// The undone steps of a game as the text of the game row's RedoBatches column: a JSON array of
// batches in the order they were undone, each {"Uid", "Actions": [{"Kind", "Card",
// "SourceStack", "DestinationStack", "FlipCount", "ScoreReward"}]}, named as the columns of the
// batch and action rows. No steps: the empty text.
std::string Encode(const std::vector<std::shared_ptr<GameState::Batch>>& batches);
// The steps back; the empty text is none. A text that is not such an array throws
// std::invalid_argument saying why.
std::vector<std::shared_ptr<GameState::Batch>> Decode(const std::string& text);

}  // namespace solitaire::RedoText
