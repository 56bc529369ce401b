#include <algorithm>

#include "engine/Solitaire.h"

namespace solitaire {

namespace {

using Piles = std::vector<Stack*>;  // small: at most 12

// Of a card order, the cards on top of the waste after each draw of three: the 3rd, 6th...
// and the last one.
void EveryThird(const CardList& order, CardList& out) {
    for (size_t i = 2; i < order.size(); i += 3) out.push_back(order[i]);
    if (!order.empty() && order.size() % 3 != 0) out.push_back(order.back());
}

}  // namespace

ActionList Solitaire::Hint() {
    if (HintsCount < INT32_MAX) ++HintsCount;

    Stack* columns[kTableauCount];
    for (int i = 0; i < kTableauCount; ++i) columns[i] = Tableau[i].get();

    Piles byDepth;
    byDepth.reserve(kTableauCount);
    for (Stack* c : columns)
        if (!c->FaceUp.empty()) byDepth.push_back(c);
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const Stack* a, const Stack* b) { return a->FaceDown.size() > b->FaceDown.size(); });

    Piles sources = byDepth;
    if (!Waste->FaceUp.empty()) sources.push_back(Waste.get());

    Piles foundationsAndWaste;
    for (auto& f : Foundations)
        if (!f->FaceUp.empty()) foundationsAndWaste.push_back(f.get());
    if (!Waste->FaceUp.empty()) foundationsAndWaste.push_back(Waste.get());

    auto move = [this](const Card& card, Stack& to, int offset = 0) -> std::shared_ptr<Action> {
        return std::make_shared<Move>(*this, card, to, offset);
    };
    auto runSize = [](const Stack& pile, size_t index) { return pile.FaceUp.size() - index; };
    auto firstFoundationFor = [this](const Card& card) -> Stack* {
        for (auto& f : Foundations)
            if (CanMergeRun(card, 1, *f)) return f.get();
        return nullptr;
    };
    auto acceptedAnywhere = [this](const Card& card) {
        for (auto& f : Foundations)
            if (CanMergeRun(card, 1, *f)) return true;
        for (auto& t : Tableau)
            if (CanMergeRun(card, 1, *t)) return true;
        return false;
    };

    // 1. Aces and twos home.
    for (Stack* p : sources) {
        const Card& top = p->FaceUp.back();
        if (top.Denomination != Denomination::Ace && top.Denomination != Denomination::Two) continue;
        if (Stack* f = firstFoundationFor(top)) return {move(top, *f)};
    }
    // 2. Uncover a hidden card by moving a run.
    for (Stack* c : byDepth) {
        if (c->FaceDown.empty()) continue;
        const Card& root = c->FaceUp.front();
        for (Stack* t : columns)
            if (t != c && CanMergeRun(root, runSize(*c, 0), *t)) return {move(root, *t)};
    }
    // 3. Uncover a hidden card by sending the last face-up card home.
    for (Stack* c : byDepth) {
        if (c->FaceDown.empty() || c->FaceUp.size() != 1) continue;
        if (Stack* f = firstFoundationFor(c->FaceUp.front())) return {move(c->FaceUp.front(), *f)};
    }
    // 4. Empty a column for a buried king.
    for (Stack* s : byDepth) {
        if (!s->FaceDown.empty()) continue;
        const Card& r = s->FaceUp.front();
        for (Stack* t : columns) {
            if (t == s || !CanMergeRun(r, runSize(*s, 0), *t)) continue;
            for (Stack* u : columns) {
                if (u == s || u->FaceDown.empty() || u->FaceUp.empty()) continue;
                const Card& king = u->FaceUp.front();
                if (king.Denomination != Denomination::King) continue;
                if (u == t) return {move(r, *t)};
                return {move(r, *t), move(king, *s, s->Size())};
            }
        }
    }
    // 5. Take a card back to uncover one.
    for (Stack* p : foundationsAndWaste) {
        const Card& x = p->FaceUp.back();
        for (Stack* t : columns) {
            if (t == p || !CanMergeRun(x, 1, *t)) continue;
            for (Stack* u : columns) {
                if (u == t || u->FaceDown.empty() || u->FaceUp.empty()) continue;
                const Card& d = u->FaceUp.front();
                // d's run could lie on X by the tableau rule (X as if it lay in a column).
                if (d.CanBuildOn(x))
                    return {move(x, *t), move(d, *t, -1)};
            }
        }
    }
    // 6. Keep the foundations even.
    for (Stack* p : sources) {
        const Card& top = p->FaceUp.back();
        Stack single = Stack::CreateFromCard(top);
        for (auto& f : Foundations)
            if (CanMergeWithUnifiedFoundationStack(single, *f)) return {move(top, *f)};
    }
    // 7. Any card home.
    for (Stack* p : sources) {
        const Card& top = p->FaceUp.back();
        if (Stack* f = firstFoundationFor(top)) return {move(top, *f)};
    }
    // 8. Any other run move (never a lone king's column, never into an empty column).
    for (Stack* c : byDepth) {
        const Card& r = c->FaceUp.front();
        if (r.Denomination == Denomination::King && c->FaceDown.empty()) continue;
        for (Stack* t : columns)
            if (t != c && t->Size() > 0 && CanMergeRun(r, runSize(*c, 0), *t)) return {move(r, *t)};
    }
    // 9. Waste card to the table.
    if (!Waste->FaceUp.empty()) {
        const Card& top = Waste->FaceUp.back();
        if (Stack* f = firstFoundationFor(top)) return {move(top, *f)};
        for (Stack* t : columns)
            if (CanMergeRun(top, 1, *t)) return {move(top, *t)};
    }
    // 10. Draw.
    CardList stockOrder(Waste->FaceDown.rbegin(), Waste->FaceDown.rend());
    if (!stockOrder.empty()) {
        CardList candidates;
        if (IsDealThree())
            EveryThird(stockOrder, candidates);
        else
            candidates = stockOrder;
        for (const Card& c : candidates)
            if (acceptedAnywhere(c)) return {std::make_shared<Flip>(*this, *Waste)};
    }
    // 11. Go through the stock again.
    if (CanRotateStack()) {
        CardList candidates;
        if (IsDealThree()) {
            EveryThird(stockOrder, candidates);
            CardList nextPass(Waste->FaceUp.begin(), Waste->FaceUp.end());
            nextPass.insert(nextPass.end(), stockOrder.begin(), stockOrder.end());
            EveryThird(nextPass, candidates);
        } else {
            candidates.assign(Waste->FaceUp.begin(), Waste->FaceUp.end());
            candidates.insert(candidates.end(), stockOrder.begin(), stockOrder.end());
        }
        for (const Card& c : candidates)
            if (acceptedAnywhere(c)) return {std::make_shared<Flip>(*this, *Waste)};
    }
    // 12. Two face-up cards over a hidden card.
    for (Stack* c : byDepth) {
        if (c->FaceDown.empty() || c->FaceUp.size() != 2) continue;
        const Card& top = c->FaceUp[1];
        const Card& lower = c->FaceUp[0];
        for (Stack* t : columns) {
            if (t == c || !CanMergeRun(top, 1, *t)) continue;
            if (Stack* f = firstFoundationFor(lower)) return {move(top, *t), move(lower, *f, -1)};
        }
    }
    return {};
}

}  // namespace solitaire
