/*
 * Decides whether the rest of the game can be played home by itself and reports the plan through
 * OnAutocompleteAvailable, with null meaning no offer. The planner really performs its moves to
 * see what they uncover, so CheckAutocomplete runs it on a clone and rebinds the resulting actions
 * to this game.
 */
#include <algorithm>

#include "engine/Solitaire.h"

namespace solitaire {

void Solitaire::CheckAutocomplete() {
    for (auto& column : Tableau) {
        // One hidden tableau card is enough to withdraw the offer, before the cost of a clone.
        if (!column->FaceDown.empty()) {
            OnAutocompleteAvailable(nullptr);
            return;
        }
    }
    auto copy = Clone();
    auto planned = copy->GetAutocompleteActions();
    if (!planned) {
        OnAutocompleteAvailable(nullptr);
        return;
    }
    auto offer = std::make_shared<ActionList>();
    offer->reserve(planned->size());
    for (auto& action : *planned) offer->push_back(action->RebindTo(*this));
    OnAutocompleteAvailable(std::move(offer));
}

// Changes the piles of the game it is called on, and moves already made stay made when it gives up
// with nullopt. An empty list is a different answer: nothing was left to bring home.
std::optional<ActionList> Solitaire::GetAutocompleteActions() {
    static constexpr Suit kAceOrder[] = {Suit::Clubs, Suit::Diamonds, Suit::Hearts, Suit::Spades};

    // The foundation each suit goes to: the foundations already begun, then the free ones
    // in index order for the missing aces.
    Stack* foundationOf[4] = {nullptr, nullptr, nullptr, nullptr};
    auto suitSlot = [](Suit s) { return static_cast<int>(s) & 3; };
    auto validSuit = [](Suit s) { return static_cast<int>(s) >= 0 && static_cast<int>(s) <= 3; };
    std::vector<Card> wanted;
    std::vector<Card> successors;
    for (auto& f : Foundations) {
        if (f->FaceUp.empty()) continue;
        const Card& top = f->FaceUp.back();
        if (!validSuit(top.Suit)) return std::nullopt;
        foundationOf[suitSlot(top.Suit)] = f.get();
        if (auto next = top.NextForFoundation()) successors.push_back(*next);
    }
    // Gives each suit without a foundation the first one not yet taken. With hearts already on the
    // first of four, clubs get the second, diamonds the third and spades the fourth.
    for (Suit suit : kAceOrder) {
        if (foundationOf[suitSlot(suit)]) continue;
        wanted.emplace_back(suit, Denomination::Ace);
        for (auto& f : Foundations) {
            bool taken = false;
            for (Stack* s : foundationOf) taken = taken || s == f.get();
            if (!taken) {
                foundationOf[suitSlot(suit)] = f.get();
                break;
            }
        }
    }
    // Aces stand before the successors, and the search below takes the first card it can reach.
    wanted.insert(wanted.end(), successors.begin(), successors.end());

    ActionList sequence;
    // Each pass puts one more card on a foundation; the bound only guards odd decks.
    for (int pass = 0; !wanted.empty(); ++pass) {
        // For 52 cards the limit is 4 * 52 + 8 = 216, so the pass numbered 217 gives up.
        if (pass > 4 * static_cast<int>(Deck->Cards.size()) + 8) return std::nullopt;
        std::optional<Card> chosen;
        ActionList preparing;
        for (const Card& w : wanted) {
            bool onColumnTop = false;
            for (auto& t : Tableau)
                if (!t->FaceUp.empty() && t->FaceUp.back() == w) onColumnTop = true;
            if (onColumnTop) {
                chosen = w;
                break;
            }
            if (Waste->Contains(w)) {
                // A card in the waste counts as reachable only if there are actions to bring it
                // out; they go into the sequence ahead of its move.
                if (auto found = GetWasteStackActionsToWithdrawCard(w)) {
                    chosen = w;
                    preparing = std::move(*found);
                    break;
                }
            }
        }
        if (!chosen) return std::nullopt;
        Stack* target = foundationOf[suitSlot(chosen->Suit)];
        if (!target) return std::nullopt;
        auto move = std::make_shared<Move>(*this, *chosen, *target, 0);
        move->ScoreReward = GetReward(RewardCode::TableauToFoundation);
        // Done at once so that the next pass sees the new tops of the piles.
        move->Do();
        preparing.push_back(std::move(move));

        // Replaces each wanted card that has reached a foundation by its successor. The index
        // stays put after an erase because the next card slides into its place. Successors join at
        // the end and are checked in this same loop, so cards already home are skipped in one go;
        // a card without a successor just shrinks the list.
        for (size_t i = 0; i < wanted.size();) {
            bool home = false;
            for (auto& f : Foundations) home = home || std::find(f->FaceUp.begin(), f->FaceUp.end(), wanted[i]) != f->FaceUp.end();
            if (!home) {
                ++i;
                continue;
            }
            auto next = wanted[i].NextForFoundation();
            wanted.erase(wanted.begin() + static_cast<std::ptrdiff_t>(i));
            if (next) wanted.push_back(*next);
        }
        sequence.insert(sequence.end(), preparing.begin(), preparing.end());
    }
    return sequence;
}

}  // namespace solitaire
