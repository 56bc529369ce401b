/*
 * Runs the stock and waste, which share one pile: FaceDown is the stock and FaceUp the waste.
 * Dealing and recycling each apply their action first, then record it as a history batch, count
 * the move and save the piles. The search for a buried waste card works differently: it applies
 * actions to the live game while looking and hands them back without recording them. Shuffling
 * reorders the stock in place and leaves no history entry.
 */
#include <algorithm>

#include "engine/Solitaire.h"
#include "platform/Random.h"
#include "platform/Saturating.h"

namespace solitaire {

void Solitaire::DealCardsFromWasteStack() {
    auto batch = std::make_shared<Batch>();
    auto flip = std::make_shared<Flip>(*this, *Waste);
    flip->Do();
    batch->Actions.push_back(std::move(flip));
    AddHistoryEntry(std::move(batch));
    TickMove();
    SaveStacksState();
}

bool Solitaire::CanRotateStack() const { return scoreType == ScoreType::Standard; }

bool Solitaire::RotateWasteStack() {
    // The waste is recycled only onto an empty stock; otherwise undoing it could not
    // restore the piles.
    if (!CanRotateStack() || !Waste->FaceDown.empty()) return false;
    WastePileFlipCount = Saturating::Increment(WastePileFlipCount);  // a restored count may be extreme
    auto rotate = std::make_shared<Rotate>(*this, *Waste);
    rotate->ScoreReward = GetReward(RewardCode::RecycleWaste);
    rotate->Do();
    AddHistoryEntry(std::make_shared<Batch>(rotate));
    TickMove();
    SaveStacksState();
    return true;
}

void Solitaire::ShuffleWasteStack() {
    CardList& stock = Waste->FaceDown;
    struct Keyed {
        double key;
        size_t position;
        Card card;
    };
    // One random value is drawn per card, in stock order, so the same generator state gives the
    // same shuffle. Keys 0.7, 0.2, 0.2 put the cards from positions 1, 2, 0 in that order.
    std::vector<Keyed> keyed;
    keyed.reserve(stock.size());
    for (const Card& c : stock) keyed.push_back({Random::Value(), keyed.size(), c});
    // Stable: equal values keep the stock's order (the position breaks the tie).
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.key < b.key || (a.key == b.key && a.position < b.position);
    });
    for (size_t i = 0; i < stock.size(); ++i) stock[i] = keyed[i].card;
}

Stack* Solitaire::CardCanBeAutoplayed(const Card& card) {
    Stack& from = GetStackByCard(card);
    auto run = from.GetSubStack(card, 0);
    if (!run) return nullptr;
    // Foundations are tried before columns, and the first pile that accepts the run wins.
    for (auto& f : Foundations)
        if (CanMergeStacks(*run, *f)) return f.get();
    for (auto& t : Tableau)
        if (CanMergeStacks(*run, *t)) return t.get();
    return nullptr;
}

// On success the returned actions have already been done; the list is empty if the card was on top
// from the start. With nullopt, everything tried has been undone.
std::optional<ActionList> Solitaire::GetWasteStackActionsToWithdrawCard(const Card& card) {
    ActionList actions;
    auto playTop = [&](Stack& target) {
        const Card top = Waste->FaceUp.back();
        auto move = std::make_shared<Move>(*this, top, target, 0);
        move->ScoreReward =
            GetReward(IsFoundation(target) ? RewardCode::WasteToFoundation : RewardCode::WasteToTableau);
        move->Do();
        return move;
    };
    // A reference, not a copy: after a move or flip, up shows the waste as it now stands.
    const CardList& up = Waste->FaceUp;
    // Bounds the search, since flipping and recycling could otherwise go round forever.
    const int repetitions = Waste->Size() + 1;
    for (int i = 0; i < repetitions; ++i) {
        size_t n = up.size();
        if (n >= 1 && up[n - 1] == card) return actions;
        if (n >= 2 && up[n - 2] == card) {
            if (Stack* target = CardCanBeAutoplayed(up[n - 1])) {
                actions.push_back(playTop(*target));
                return actions;
            }
        }
        // Two cards cover the wanted one, so both must find a place. The second is looked up only
        // after the first has moved, because that move can open or close a target.
        if (n >= 3 && up[n - 3] == card) {
            if (Stack* target = CardCanBeAutoplayed(up[n - 1])) {
                auto first = playTop(*target);
                if (Stack* second = CardCanBeAutoplayed(up.back())) {
                    actions.push_back(first);
                    actions.push_back(playTop(*second));
                    return actions;
                }
                // The first move alone does not free the card, so it is taken back before the
                // search flips on.
                first->Undo();
            }
        }
        std::shared_ptr<Action> step;
        if (Waste->FaceDown.empty()) {
            step = std::make_shared<solitaire::Rotate>(*this, *Waste);
            step->ScoreReward = GetReward(RewardCode::RecycleWaste);
        } else {
            step = std::make_shared<Flip>(*this, *Waste);
        }
        step->Do();
        actions.push_back(std::move(step));
    }
    // Newest first, as each action was done on the piles its predecessor left.
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) (*it)->Undo();
    return std::nullopt;
}

}  // namespace solitaire
