/*
 * Checks a list of solver steps against the real engine. ReplayDeal sets up a fresh game and hands
 * it to Replay, which asks WhyNot about each step before carrying it out, so a refused step leaves
 * the game as the steps before it made it. The first refusal ends the replay.
 */
#include "solver/Replay.h"

#include <stdexcept>

#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"

namespace solitaire::solver {

namespace {

// Empty when a player could make the step; otherwise why not.
std::string WhyNot(Solitaire& game, const Step& step) {
    switch (step.kind) {
    case Step::Kind::Draw:
        // The engine's Waste stack holds both parts: FaceDown is the stock and FaceUp the waste.
        return game.Waste->FaceDown.empty() ? "a draw from an empty stock" : "";
    case Step::Kind::Recycle:
        if (!game.Waste->FaceDown.empty()) return "a recycle while the stock holds cards";
        if (game.Waste->FaceUp.empty()) return "a recycle of an empty waste";
        return game.CanRotateStack() ? "" : "a recycle the scoring does not allow";
    case Step::Kind::Move:
        break;
    }
    // The limit depends on the kind of target, and this test must come before the pile number is
    // used as an index.
    if (step.pile < 0 || step.pile >= (step.toFoundation ? Solitaire::kFoundationCount : Solitaire::kTableauCount))
        return "a move onto a pile that does not exist";
    Stack& target = step.toFoundation ? *game.Foundations[step.pile] : *game.Tableau[step.pile];
    Stack* source = nullptr;
    try {
        source = &game.GetStackByCard(step.card);
    } catch (const std::out_of_range&) {
        return "a move of a card that is on no pile";
    }
    if (source == &target) return "a move of " + step.card.ToString() + " onto its own pile";
    // A column gives up any face-up card along with those above it; the waste and the foundations
    // give up only their last.
    const bool topOnly = game.IsWaste(*source) || game.IsFoundation(*source);
    if (!source->FaceUpContains(step.card)) return "a move of the face-down " + step.card.ToString();
    if (topOnly && !(source->FaceUp.back() == step.card))
        return "a move of " + step.card.ToString() + " from under other cards of " + source->Uid;
    auto run = source->GetSubStack(step.card, 0);
    // A missing run counts as a refusal too, and is tested first because the merge check
    // dereferences it.
    if (!run || !game.CanMergeStacks(*run, target))
        return "a move of " + step.card.ToString() + " that " + target.Uid + " does not take";
    return "";
}

}  // namespace

ReplayReport Replay(Solitaire& game, const std::vector<Step>& steps) {
    ReplayReport report;
    for (const Step& step : steps) {
        // Tested before each step, so a list that runs past the win is refused: `won` stays false
        // in the report and Ok() fails.
        if (game.Won) {
            report.refusal = "steps left after the win";
            return report;
        }
        std::string why = WhyNot(game, step);
        if (!why.empty()) {
            // stepsPlayed counts finished steps, so after 4 of them the refused one is named step
            // 5.
            report.refusal = "step " + std::to_string(report.stepsPlayed + 1) + " (" + step.ToString() + "): " + why;
            return report;
        }
        switch (step.kind) {
        case Step::Kind::Draw:
            game.DealCardsFromWasteStack();
            break;
        case Step::Kind::Recycle:
            if (!game.RotateWasteStack()) {
                report.refusal = "step " + std::to_string(report.stepsPlayed + 1) + ": the recycle was refused";
                return report;
            }
            break;
        case Step::Kind::Move:
            // Indexes without a check of its own, relying on the range test in WhyNot.
            game.MoveCardOntoStack(step.card,
                                   step.toFoundation ? *game.Foundations[step.pile] : *game.Tableau[step.pile]);
            break;
        }
        ++report.stepsPlayed;
    }
    // Steps that run out early leave `refusal` empty but `won` false, so Ok() still fails.
    report.won = game.Won;
    return report;
}

ReplayReport ReplayDeal(const Deck& deck, bool dealThree, ScoreType scoring, const std::vector<Step>& steps) {
    auto shared = std::make_shared<const Deck>(deck);
    std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(shared, nullptr, true)
                                                : std::make_unique<Solitaire>(shared, nullptr, true);
    // Set before any step runs, because the scoring decides whether a recycle is allowed.
    game->scoreType = scoring;
    game->DealCards();
    return Replay(*game, steps);
}

}  // namespace solitaire::solver
