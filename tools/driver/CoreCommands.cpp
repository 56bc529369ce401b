// The commands that play the core: new, randomDeck, solvableDeck, certifiedDeck, move, draw,
// rotate, undo, redo, tick, hint, autocomplete, state.
#include <limits>

#include "engine/DealThreeSolitaire.h"
#include "solver/CertifiedDeal.h"
#include "tools/driver/Driver.h"

namespace solitaire {

using nlohmann::json;

namespace {

// Kept as 64-bit values to match Request::Integer. A number that passes these bounds fits the
// later cast to 32 bits.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kMostTicks = 86'400;      // a day of play keeps one answer reasonably short
constexpr size_t kMostCards = 520;          // ten decks: the look-ahead searches stay quick

// Reads and checks the whole request before changing the driver, so a refused "new" leaves the
// running game and the held score as they were.
DriverCommand newCommand("new", [](Driver& driver, const json& request) {
    auto deck = std::make_shared<const Deck>(Deck::DeserializeFromString(Request::String(request, "deck")));
    if (deck->Cards.size() > kMostCards)
        throw CommandError("a deck of at most " + std::to_string(kMostCards) + " cards, please");
    bool drawThree = Request::Bool(request, "drawThree", false);
    bool vegas = Request::Bool(request, "vegas", false);
    bool cumulative = Request::Bool(request, "cumulative", false);
    // Without this key the score held from earlier games carries on into the new one.
    int cumulativeScore = static_cast<int>(
        Request::Integer(request, "cumulativeScore", kInt32Min, kInt32Max, driver.HeldScore()));
    // Empty functions bring the carried score back into the driver itself, so the value set next
    // is the one that StateJson reports and the game's changes update.
    driver.CarryScoreThrough(nullptr, nullptr);
    driver.SetHeldScore(cumulativeScore);
    ScoringSetup scoring;
    scoring.VegasScoring = vegas;
    scoring.CumulativeVegasScoring = cumulative;
    scoring.CumulativeScore = cumulativeScore;

    std::unique_ptr<Solitaire> game;
    if (drawThree)
        game = std::make_unique<DealThreeSolitaire>(deck, scoring);
    else
        game = std::make_unique<Solitaire>(deck, scoring);
    // SetGame attaches its event handlers before it deals, so what the deal raises shows up in
    // this command's answer.
    driver.SetGame(std::move(game), true);  // dealt once its carried score is followed
    return json::object();
});

// Needs no game and changes none: the deck text in the answer can be sent back as the "deck" of
// "new".
DriverCommand randomDeckCommand("randomDeck", [](Driver&, const json& request) {
    auto seed = static_cast<int32_t>(Request::Integer(request, "seed", kInt32Min, kInt32Max));
    return json{{"deck", Deck::GetRandomDeck(seed).SerializeToString()}};
});

DriverCommand solvableDeckCommand("solvableDeck", [](Driver&, const json& request) {
    auto seed = static_cast<int32_t>(Request::Integer(request, "seed", kInt32Min, kInt32Max));
    return json{{"deck", Solitaire::GenerateSolvableDeck(seed).SerializeToString()}};
});

// The winnable deal the game itself deals for a seed and draw mode (the generator's deal when
// the solver wins it, otherwise the next candidate that it wins).
DriverCommand certifiedDeckCommand("certifiedDeck", [](Driver&, const json& request) {
    auto seed = static_cast<int32_t>(Request::Integer(request, "seed", kInt32Min, kInt32Max));
    if (seed == 0) throw CommandError("a seed other than 0, please (0 takes one from the clock)");
    bool drawThree = Request::Bool(request, "drawThree", false);
    CertifiedDeals::Certificate certificate = CertifiedDeals::Generate(seed, drawThree);
    return json{{"deck", certificate.deck.SerializeToString()}, {"candidate", certificate.candidate}};
});

// What the table does with a drop: only onto another pile that accepts the run.
DriverCommand moveCommand("move", [](Driver& driver, const json& request) {
    Solitaire& game = driver.RequireGame();
    Card card = game.GetCardById(Request::String(request, "card"));
    Stack& target = game.GetStackById(Request::String(request, "to"));
    Stack& source = game.GetStackByCard(card);
    bool allowed = false;
    // The piles are compared by address, so dropping a card back on its own pile is refused even
    // if the run would fit.
    if (!game.IsWaste(target) && &target != &source)
        if (auto run = source.GetSubStack(card, 0)) allowed = game.CanMergeStacks(*run, target);
    if (allowed) game.MoveCardOntoStack(card, target);
    // A refused move is a normal answer with a result, not an error, so the state and events still
    // come with it.
    return json{{"result", allowed ? "moved" : "refused"}};
});

DriverCommand drawCommand("draw", [](Driver& driver, const json&) {
    driver.RequireGame().DealCardsFromWasteStack();
    return json::object();
});

DriverCommand rotateCommand("rotate", [](Driver& driver, const json&) {
    return json{{"result", driver.RequireGame().RotateWasteStack()}};
});

DriverCommand undoCommand("undo", [](Driver& driver, const json&) {
    driver.RequireGame().Undo();
    return json::object();
});

DriverCommand redoCommand("redo", [](Driver& driver, const json&) {
    return json{{"result", driver.RequireGame().Redo()}};
});

DriverCommand tickCommand("tick", [](Driver& driver, const json& request) {
    Solitaire& game = driver.RequireGame();
    int64_t seconds = Request::Integer(request, "seconds", 0, kMostTicks);
    // Seconds pass one by one, so the game handles each as it would in play. 0 seconds is allowed
    // and changes nothing.
    for (int64_t i = 0; i < seconds; ++i) game.TickSecond();
    return json::object();
});

// The hinted actions are only described in the answer; this command does not carry them out.
DriverCommand hintCommand("hint", [](Driver& driver, const json&) {
    return json{{"hint", Driver::ActionsJson(driver.RequireGame().Hint())}};
});

// Plays the offered sequence as the table does: watch-only, each action done and counted as
// a move, then the win check.
DriverCommand autocompleteCommand("autocomplete", [](Driver& driver, const json&) {
    Solitaire& game = driver.RequireGame();
    if (!driver.AutocompletePlayable()) throw CommandError("no autocomplete sequence is on offer");
    // This copy of the pointer keeps the list alive: an action may raise OnAutocompleteAvailable,
    // which replaces the driver's own pointer in the middle of the loop.
    std::shared_ptr<const ActionList> offer = driver.LastAutocomplete();
    // Marked before the play, because a new offer arriving during it clears the mark and must
    // remain playable.
    driver.MarkAutocompletePlayed();
    game.SetWatchOnly(true);
    for (auto& action : *offer) {
        action->Do();
        game.TickMove();
    }
    game.CheckGameStateChange(true);
    return json::object();
});

// HandleLine adds the state to every successful answer, so an empty object is enough. RequireGame
// is called for its error: without a game the state would just be null.
DriverCommand stateCommand("state", [](Driver& driver, const json&) {
    driver.RequireGame();
    return json::object();
});

}  // namespace

}  // namespace solitaire
