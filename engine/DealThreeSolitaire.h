#pragma once
#include "engine/Solitaire.h"

namespace solitaire {

// Draw three: the waste is a Stack::DealThree, recycles are limited differently, cost -20
// from the fourth one on and count no move.
class DealThreeSolitaire : public Solitaire {
public:
    DealThreeSolitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record = nullptr,
                       bool toWatch = false);
    DealThreeSolitaire(std::shared_ptr<const solitaire::Deck> deck, const ScoringSetup& scoring, bool toWatch = false);

    bool CanRotateStack() const override;
    bool RotateWasteStack() override;
    int GetReward(RewardCode actionCode) const override;
    void ShuffleWasteStack() override {}  // the draw-three stock keeps its order
};

}  // namespace solitaire
