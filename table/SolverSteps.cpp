/*
 * Checks one solver step against the live game and turns it into either a hint for the table or a
 * real move. Draws and recycles are judged by the waste's face-down and face-up lists. Card moves
 * go through one pair of helpers in both entry points, so a hinted move passes the same test as a
 * played one.
 */
#include "table/SolverSteps.h"

#include "engine/Solitaire.h"

#include <stdexcept>

namespace solitaire::SolverSteps {
namespace {

// Null when the pile number is outside the range for its kind, so callers test the result before
// using it.
Stack* TargetOf(Solitaire& game, const solver::Step& step) {
    const int count = step.toFoundation ? Solitaire::kFoundationCount : Solitaire::kTableauCount;
    if (step.pile < 0 || step.pile >= count) return nullptr;
    return step.toFoundation ? game.Foundations[step.pile].get() : game.Tableau[step.pile].get();
}

// The pile the step's card leaves, when a player could pick the card up there and the target
// takes it.
Stack* MovableSource(Solitaire& game, const solver::Step& step, Stack& target) {
    Stack* source = nullptr;
    try {
        source = &game.GetStackByCard(step.card);
    } catch (const std::exception&) {
        // The lookup reports failure by throwing; here that only means the step does not fit.
        return nullptr;
    }
    if (source == &target || !source->FaceUpContains(step.card)) return nullptr;
    // The waste and the foundations give up only their last face-up card, while a column may also
    // give up a card from further down its face-up run.
    if ((game.IsWaste(*source) || game.IsFoundation(*source)) && !(source->FaceUp.back() == step.card)) return nullptr;
    auto run = source->GetSubStack(step.card, 0);
    return run && game.CanMergeStacks(*run, target) ? source : nullptr;
}

}  // namespace

ActionList AsHint(Solitaire& game, const solver::Step& step) {
    switch (step.kind) {
    case solver::Step::Kind::Draw:
        if (game.Waste->FaceDown.empty()) return {};
        return {std::make_shared<Flip>(game, *game.Waste)};
    case solver::Step::Kind::Recycle:
        // A recycle yields the same flip action as a draw; what tells them apart is that the
        // face-down part must be used up and something must lie face up.
        if (!game.Waste->FaceDown.empty() || game.Waste->FaceUp.empty()) return {};
        return {std::make_shared<Flip>(game, *game.Waste)};
    case solver::Step::Kind::Move:
        break;
    }
    Stack* target = TargetOf(game, step);
    if (!target || !MovableSource(game, step, *target)) return {};
    return {std::make_shared<Move>(game, step.card, *target, 0)};
}

bool Play(Solitaire& game, const solver::Step& step) {
    switch (step.kind) {
    case solver::Step::Kind::Draw:
        if (game.Waste->FaceDown.empty()) return false;
        game.DealCardsFromWasteStack();
        return true;
    case solver::Step::Kind::Recycle:
        if (game.Waste->FaceUp.empty()) return false;
        return game.RotateWasteStack();
    case solver::Step::Kind::Move:
        break;
    }
    Stack* target = TargetOf(game, step);
    if (!target || !MovableSource(game, step, *target)) return false;
    game.MoveCardOntoStack(step.card, *target);
    return true;
}

}  // namespace solitaire::SolverSteps
