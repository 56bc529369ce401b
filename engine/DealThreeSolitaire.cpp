/*
 * Sets when the waste may be recycled in draw three and what that costs. RotateWasteStack checks
 * the limits, counts the recycle, performs it, and only then adds it to the history, saves the
 * piles and looks for an autocomplete.
 */
#include "engine/DealThreeSolitaire.h"

#include "platform/Saturating.h"

namespace solitaire {

DealThreeSolitaire::DealThreeSolitaire(std::shared_ptr<const solitaire::Deck> deck, std::shared_ptr<GameState::Game> record,
                                       bool toWatch)
    : Solitaire(std::move(deck), std::move(record), toWatch, ScoringSetup{}, DealThreeVariant{}) {}

DealThreeSolitaire::DealThreeSolitaire(std::shared_ptr<const solitaire::Deck> deck, const ScoringSetup& scoring, bool toWatch)
    : Solitaire(std::move(deck), nullptr, toWatch, scoring, DealThreeVariant{}) {}

// Standard scoring has no limit; under other score types counts 0 and 1 pass, which allows two
// recycles.
bool DealThreeSolitaire::CanRotateStack() const {
    return scoreType == ScoreType::Standard || WastePileFlipCount < 2;
}

int DealThreeSolitaire::GetReward(RewardCode actionCode) const {
    if (actionCode == RewardCode::RecycleWaste) return -20;
    return Solitaire::GetReward(actionCode);
}

bool DealThreeSolitaire::RotateWasteStack() {
    // The waste is recycled only onto an empty stock; otherwise undoing it could not
    // restore the piles.
    if (!CanRotateStack() || !Waste->FaceDown.empty()) return false;
    WastePileFlipCount = Saturating::Increment(WastePileFlipCount);  // a restored count may be extreme
    auto rotate = std::make_shared<Rotate>(*this, *Waste);
    // The count already includes this recycle: 3 still costs nothing, 4 is the first to be
    // charged.
    rotate->ScoreReward = WastePileFlipCount > 3 ? GetReward(RewardCode::RecycleWaste) : 0;
    rotate->Do();
    AddHistoryEntry(std::make_shared<Batch>(rotate));
    SaveStacksState();
    if (!WatchOnly()) CheckAutocomplete();
    return true;
}

}  // namespace solitaire
