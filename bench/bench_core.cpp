// Benchmarks of the Klondike core: deals, hints, the player's move, the autocomplete check
// and the look-ahead copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Solitaire.h"
#include "platform/Random.h"

namespace solitaire {

namespace {

std::shared_ptr<const Deck> SharedDeck(int32_t seed) { return std::make_shared<const Deck>(Deck::GetRandomDeck(seed)); }

// Plays random legal steps (moves the table would allow, draws, recycles) from a seeded deal.
void PlayRandomly(Solitaire& game, int steps, uint32_t seed) {
    // Product and sum wrap at 32 bits before they are widened, so neighbouring seeds start far
    // apart and seed 0 starts at state 1.
    uint64_t state = seed * 2654435761u + 1;
    // A linear congruential generator whose modulus of 2^64 comes from unsigned overflow. Its low
    // bits repeat after short periods, so the result is taken from the upper 31; n must be above
    // zero.
    auto next = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    for (int step = 0; step < steps; ++step) {
        // Collected anew for each step, because the step before changed the piles.
        std::vector<std::pair<Card, Stack*>> moves;
        for (int s = 0; s < Solitaire::kStackCount; ++s) {
            Stack& from = game.StackAt(s);
            for (const Card& card : from.FaceUp) {
                auto run = from.GetSubStack(card, 0);
                for (int t = 0; t < Solitaire::kStackCount; ++t) {
                    Stack& to = game.StackAt(t);
                    // The card is stored by value and only the target by pointer, so the later
                    // move does not depend on a reference into a FaceUp list that it changes.
                    if (&to != &from && game.CanMergeStacks(*run, to)) moves.emplace_back(card, &to);
                }
            }
        }
        // With moves at hand, three steps in four play one of them and the fourth draws, so the
        // stock also advances. Without moves no random number is used up here.
        if (!moves.empty() && next(4) != 0) {
            auto [card, to] = moves[static_cast<size_t>(next(static_cast<int>(moves.size())))];
            game.MoveCardOntoStack(card, *to);
        } else if (!game.Waste->FaceDown.empty()) {
            game.DealCardsFromWasteStack();
        } else if (!game.RotateWasteStack()) {
            // Nothing to draw and nothing to recycle: the play ends before its count of steps,
            // even if the draw was chosen while moves remained.
            break;
        }
    }
}

void BM_GetRandomDeck(benchmark::State& state) {
    int32_t seed = 1;
    for (auto _ : state) {
        // A new seed each time spreads the measurement over many shuffles instead of one.
        Deck deck = Deck::GetRandomDeck(seed++);
        benchmark::DoNotOptimize(deck.Cards.data());
    }
}
BENCHMARK(BM_GetRandomDeck);

void BM_GenerateSolvableDeck(benchmark::State& state) {
    int32_t seed = 1;
    for (auto _ : state) {
        Deck deck = Solitaire::GenerateSolvableDeck(seed++);
        benchmark::DoNotOptimize(deck.Cards.data());
    }
}
BENCHMARK(BM_GenerateSolvableDeck);

void BM_Hint(benchmark::State& state) {
    std::vector<std::unique_ptr<Solitaire>> games;
    for (int i = 0; i < 32; ++i) {
        auto game = std::make_unique<Solitaire>(SharedDeck(1000 + i));
        game->DealCards();
        // Between 15 and 34 steps, so the hints are asked for at different depths: game 19 gets 34
        // steps, game 20 gets 15 again.
        PlayRandomly(*game, 15 + i % 20, static_cast<uint32_t>(i));
        games.push_back(std::move(game));
    }
    size_t i = 0;
    for (auto _ : state) {
        // The games take turns, which averages the cost over all 32 positions.
        ActionList hint = games[i++ % games.size()]->Hint();
        benchmark::DoNotOptimize(hint.data());
    }
}
BENCHMARK(BM_Hint);

// A red five goes back and forth between two black sixes, on columns that still hide cards.
void BM_PlayerMove(benchmark::State& state) {
    Solitaire game(SharedDeck(7));
    game.DealCards();
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        game.StackAt(i).FaceDown.clear();
        game.StackAt(i).FaceUp.clear();
    }
    const Card five(Suit::Hearts, Denomination::Five);
    Stack& a = *game.Tableau[2];
    Stack& b = *game.Tableau[5];
    a.FaceDown = {Card(Suit::Diamonds, Denomination::King), Card(Suit::Hearts, Denomination::Nine)};
    // The five lies on a six in one column and finds the other six free, so each move is legal and
    // neither column ever runs empty.
    a.FaceUp = {Card(Suit::Spades, Denomination::Six), five};
    b.FaceDown = {Card(Suit::Diamonds, Denomination::Queen)};
    b.FaceUp = {Card(Suit::Clubs, Denomination::Six)};
    game.Waste->FaceDown = {Card(Suit::Hearts, Denomination::Ace), Card(Suit::Clubs, Denomination::Two)};
    // The five starts on a, so the first target is b; the target must flip after every move to
    // stay the pile without the card.
    Stack* to = &b;
    int64_t sinceTrim = 0;
    for (auto _ : state) {
        game.MoveCardOntoStack(five, *to);
        to = to == &a ? &b : &a;
        // The history is emptied with the clock stopped, which bounds its growth. Pausing has a
        // cost of its own, hence only once in 4096 moves.
        if (++sinceTrim == 4096) {
            state.PauseTiming();
            game.History.clear();
            sinceTrim = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlayerMove);

// Every column face up, the foundations at four, four clubs in the stock, 200 batches of draws
// and recycles in the history.
std::unique_ptr<Solitaire> EndgameWithHistory() {
    auto game = std::make_unique<Solitaire>(SharedDeck(11));
    game->DealCards();
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        game->StackAt(i).FaceDown.clear();
        game->StackAt(i).FaceUp.clear();
    }
    for (int s = 0; s < 4; ++s) {
        Stack& foundation = *game->Foundations[s];
        // The ace is added by itself because its number is 14, outside the run from 2 to 4.
        foundation.FaceUp.emplace_back(static_cast<Suit>(s), Denomination::Ace);
        for (int d = 2; d <= 4; ++d) foundation.FaceUp.emplace_back(static_cast<Suit>(s), static_cast<Denomination>(d));
        Stack& column = *game->Tableau[s];
        // The clubs column stops at nine since the clubs from eight to five go to the stock. That
        // keeps the deck whole: 16 cards on foundations, 27 + 5 in columns and 4 in the stock make
        // 52.
        int lowest = s == 3 ? 9 : 5;
        for (int d = 13; d >= lowest; --d) column.FaceUp.emplace_back(static_cast<Suit>(s), static_cast<Denomination>(d));
    }
    for (int d = 8; d >= 5; --d) game->Waste->FaceDown.emplace_back(Suit::Clubs, static_cast<Denomination>(d));
    // Ends only because draws and recycles add to the history.
    while (game->History.size() < 200) {
        if (!game->Waste->FaceDown.empty())
            game->DealCardsFromWasteStack();
        else
            game->RotateWasteStack();
    }
    return game;
}

void BM_CheckAutocomplete(benchmark::State& state) {
    auto game = EndgameWithHistory();
    std::shared_ptr<const ActionList> offer;
    game->OnAutocompleteAvailable += [&offer](std::shared_ptr<const ActionList> o) { offer = std::move(o); };
    for (auto _ : state) {
        game->CheckAutocomplete();
        benchmark::DoNotOptimize(offer.get());
    }
    // Without an offer the loop would have timed a check that finds nothing, so the run is
    // reported as an error.
    if (!offer) state.SkipWithError("no autocomplete offer");
}
BENCHMARK(BM_CheckAutocomplete);

void BM_Clone(benchmark::State& state) {
    auto game = EndgameWithHistory();
    for (auto _ : state) {
        // The copy dies at the end of each iteration, so its destruction is timed too.
        auto copy = game->Clone();
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_Clone);

}  // namespace

}  // namespace solitaire
