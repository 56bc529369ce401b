#pragma once
#include <cstdint>

namespace solitaire {

// The occasions of a score change, by the code GetReward looks them up with.
enum class RewardCode : int32_t {
    TableauToFoundation = 1,  // also every move of an autocomplete sequence
    WasteToFoundation = 2,
    WasteToTableau = 3,
    FoundationToTableau = 4,
    RecycleWaste = 5,
    TurnUpTableauCard = 6,  // a face-down column card turned up after a move
    WinTimeBonus = 7,
    Undo = 8,
    TenSecondsPlayed = 9,
};

}  // namespace solitaire
