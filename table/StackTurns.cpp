// The stack view's turns: cards turned face up or back down, and the waste turned over into the
// stock and back, each card animated from where it lay.
#include "table/AnimationSettings.h"
#include "table/Animations.h"
#include "table/CardScript.h"
#include "table/StackScript.h"
#include "table/TableMetrics.h"

#include <algorithm>

namespace solitaire {

namespace {

AnimationSettingsScript& Settings() { return AnimationSettingsScript::Instance(); }

}  // namespace

// Takes face-down cards from the top one by one and puts each on top of the whole chain: from D1
// D2 D3 U1, bottom first, a count of 2 gives D1 U1 D3 D2. A count above the number of face-down
// cards turns just those there are.
void StackScript::FlipCard(int count) {
    const auto& s = Settings();
    std::vector<ElementScript*> faceDown;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        CardScript* card = (*it)->Card();
        if (card && !card->Flipped()) faceDown.push_back(*it);
    }
    float t = 0;
    for (int i = 0; i < count && i < static_cast<int>(faceDown.size()); ++i) {
        ElementScript* e = faceDown[i];
        CardScript* card = e->Card();
        elements.erase(std::remove(elements.begin(), elements.end(), e), elements.end());
        // The cards above are hung on the element below, keeping their world places, so that
        // AppendStack takes this card alone and not a run.
        if (ElementScript* rest = e->NextElement()) rest->Owner().SetParent(e->Owner().Parent(), true);
        rt::Vec3 noted = card->Owner().Position();
        AppendStack(*card, false);
        // AppendStack ran while the view was still face down, so the card sits in a regular
        // element; CondenseStack exchanges it for a face-up kind at the end.
        card->SetFlipped(true);
        card->Owner().SetLocalYaw(0);
        TableAnim::Options turn;
        turn.duration = s.Flip.RotationTime;
        turn.delay = t + s.Flip.RotationDelay;
        turn.ease = rt::Ease::InOutQuad;
        TableAnim::YawTo(card->Owner(), 180.0f, turn);
        // Back to where the card lay: CondenseStack measures the slide from this place.
        card->Owner().SetPosition(noted);
        t += s.Flip.NextDelay;
    }
    CondenseStack(0, true);
}

// Reverses FlipCard: each card from the top goes between the face-down and the remaining face-up
// cards. With only D1 face down, D1 U1 D3 D2 and a count of 2 become D1 D2 U1 D3, then D1 D2 D3
// U1.
void StackScript::FlopCard(int count) {
    const auto& s = Settings();
    std::vector<ElementScript*> faceUpTopFirst;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        CardScript* card = (*it)->Card();
        if (card && card->Flipped()) faceUpTopFirst.push_back(*it);
    }
    float depth = 700;
    float t = 0;
    const bool isStock = Stack && Stack->Uid == "Waste";
    for (int i = 0; i < count && i < static_cast<int>(faceUpTopFirst.size()); ++i) {
        ElementScript* e = faceUpTopFirst[i];
        CardScript* card = e->Card();
        std::vector<ElementScript*> down, up;
        for (ElementScript* x : elements) {
            if (x == e) continue;
            CardScript* c = x->Card();
            (c && c->Flipped() ? up : down).push_back(x);
        }
        rt::SceneObject& anchor = down.empty() ? Owner() : *down.back()->next;
        ElementScript& n = NewElement(templates.regularElement, anchor);
        rt::Vec3 noted = card->Owner().Position();
        card->Owner().SetParent(n.current, false);
        rt::Vec3 d = card->Owner().Position() - noted;
        card->SetFlipped(false);
        card->Owner().SetLocalYaw(180.0f);
        rt::Vec3 l = card->Owner().LocalPosition();
        // Returns x and y to where the card lay. For the stack with Uid "Waste" z is lowered by
        // 700, then 650, then 600, so cards turned together start at different depths; elsewhere
        // the old depth is kept.
        card->Owner().SetLocalPosition({l.x - d.x, l.y - d.y, isStock ? l.z - depth : l.z - d.z});
        if (!up.empty()) up.front()->Owner().SetParent(n.next, false);
        TableAnim::Options turn;
        turn.duration = s.Flop.RotationTime;
        turn.delay = t + s.Flop.RotationDelay;
        TableAnim::YawTo(card->Owner(), 0.0f, turn);
        TableAnim::Options move;
        move.duration = s.Flop.MoveTime;
        move.delay = t + s.Flop.MoveDelay;
        move.onComplete = SendToBackLater(card->Owner());
        TableAnim::MoveLocal(card->Owner(), {0, 0, 0}, move);
        // e may still carry the chain above it when it was not the top card.
        if (ElementScript* rest = e->NextElement()) rest->Owner().SetParent(e->Owner().Parent(), true);
        Discard(e->Owner());
        elements = down;
        elements.push_back(&n);
        elements.insert(elements.end(), up.begin(), up.end());
        depth -= 50;
        t += s.Flop.NextDelay;
    }
    // With no card animation asked for, the moves started above are left alone; the delay only
    // sets when the closing timer sends the elements to the back.
    CondenseStack(t + s.Flop.MoveDelay + s.Flop.RotationDelay, false);
}

// Lists the cards from the top, so rebuilding reverses the chain: A B C, bottom first, becomes C B
// A, all face down. The old elements are discarded only after the cards have left them.
void StackScript::Rotate() {
    const auto& s = Settings();
    std::vector<CardScript*> cards;
    std::vector<rt::Vec3> noted;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (CardScript* c = (*it)->Card()) {
            cards.push_back(c);
            noted.push_back(c->Owner().Position());
        }
    std::vector<ElementScript*> old = elements;
    elements.clear();
    for (CardScript* card : cards) {
        ElementScript& e = NewElement(templates.regularElement, NextElement());
        card->SetFlipped(false);
        card->Owner().SetParent(e.current, false);
        elements.push_back(&e);
    }
    for (ElementScript* e : old) Discard(e->Owner());
    const int deal = Stack ? Stack->DealSize() : 1;
    for (size_t i = 0; i < cards.size(); ++i) {
        rt::SceneObject& c = cards[i]->Owner();
        c.SetPosition(noted[i]);
        TableAnim::Options move;
        move.duration = s.Rotate.MoveTime;
        // The first cards in the list, as many as one deal, come from the top and turn one after
        // another; the rest take their new angle at once.
        if (static_cast<int>(i) < deal) {
            TableAnim::Options turn;
            turn.duration = s.Rotate.RotateTime;
            turn.delay = s.Rotate.NextRotateDelay * i;
            TableAnim::YawTo(c, 0.0f, turn);
            move.delay = s.Rotate.NextMoveDelay * i;
            TableAnim::MoveLocal(c, {0, 0, TableMetrics::BringToFrontZ}, move);
        } else {
            c.SetLocalYaw(0);
            move.delay = s.Rotate.NextMoveDelay;
            TableAnim::MoveLocal(c, {0, 0, 0}, move);
        }
        TableAnim::Options settle;
        settle.duration = s.Rotate.RotateTime;
        // Late enough for a deal of 3: the last move starts at 2 * NextMoveDelay and has ended
        // before this one takes the cards back to z 0.
        settle.delay = 3 * s.Rotate.NextMoveDelay + s.Rotate.MoveTime;
        settle.onComplete = SendToBackLater(c);
        TableAnim::MoveLocal(c, {0, 0, 0}, settle);
    }
    UpdateStackOffsets();
}

void StackScript::UnRotate() {
    const auto& s = Settings();
    std::vector<CardScript*> cards;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (CardScript* c = (*it)->Card()) cards.push_back(c);
    std::vector<ElementScript*> old = elements;
    elements.clear();
    for (CardScript* card : cards) {
        ElementScript& e = NewElement(FlippedElement(), NextElement());
        card->SetFlipped(true);
        card->Owner().SetParent(e.current, false);
        elements.push_back(&e);
    }
    for (ElementScript* e : old) Discard(e->Owner());
    const int c = static_cast<int>(cards.size());
    const int deal = Stack ? Stack->DealSize() : 1;
    const rt::Vec3 base = Owner().Position();
    for (int k = 0; k < c; ++k) {
        rt::SceneObject& card = cards[k]->Owner();
        if (c - 1 - k < deal) {
            card.SetLocalYaw(0);
            TableAnim::Options turn;
            turn.duration = s.UnRotate.RotateTime;
            // With 10 cards and a deal of 3, k = 7, 8 and 9 turn after 1, 2 and 3 delays, the top
            // card last.
            turn.delay = s.UnRotate.NextRotateDelay * (k + 4 - c);
            TableAnim::YawTo(card, 180.0f, turn);
        } else {
            card.SetLocalYaw(180.0f);
        }
        // All cards start at the stack's own place, which CondenseStack then notes as the origin
        // of their slides into the fan.
        card.SetPosition(base);
    }
    CondenseStack(0, true);
}

}  // namespace solitaire
