// Plays thousands of seeded games by random legal steps in both variants and all three
// scoring modes, and checks after every step that no card is lost or doubled, that taking
// back every batch gives the dealt position, and that the look-ahead copy and the restore
// from the stored record reproduce the live game.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "TestTable.h"

namespace solitaire {

using namespace TestTable;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Fewer games, but the same steps and checks in each; the count stays a multiple of 30, so the mix
// of variants, scorings and deck kinds is even.
constexpr int kGames = 240;  // the sanitizer run is many times slower
#else
constexpr int kGames = 2400;
#endif
constexpr int kSteps = 45;

// A snapshot by value, so it keeps its contents while the game plays on. The defaulted comparison
// takes in the card order of both parts, not just which cards they hold.
struct Pile {
    std::string uid;
    int dealSize;
    CardList down, up;
    bool operator==(const Pile&) const = default;
};

// The piles come in the fixed order of StackAt, so two snapshots can be compared place by place.
std::vector<Pile> Piles(const Solitaire& game) {
    std::vector<Pile> piles;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        const Stack& s = game.StackAt(i);
        piles.push_back({s.Uid, s.DealSize(), s.FaceDown, s.FaceUp});
    }
    return piles;
}

// One line of text instead of many comparisons: a mismatch prints all these values side by side. A
// counter added to the game is checked here only once it is added to this text.
std::string Counters(const Solitaire& g) {
    return std::string(g.KindName()) + " " + ToString(g.scoreType) + " score " + std::to_string(g.Score) + " t " +
           std::to_string(g.SecondsOfGameTime) + " m " + std::to_string(g.MoveCount) + " u " +
           std::to_string(g.UndoCount) + " h " + std::to_string(g.HintsCount) + " s " +
           std::to_string(g.FoundationStreak) + " w " + std::to_string(g.WastePileFlipCount) + " seed " +
           std::to_string(g.DeckSeed) + (g.DeckIsWinnable ? " winnable" : "");
}

std::vector<std::string> HistoryOf(const Solitaire& g) {
    std::vector<std::string> out;
    for (auto& batch : g.History) {
        std::string line = batch->Uid() + ":";
        for (auto& action : batch->Entity()->Actions)
            line += " " + action->Kind + "/" + action->Card + "/" + action->SourceStack + "/" + action->DestinationStack +
                    "/" + std::to_string(action->FlipCount) + "/" + std::to_string(action->ScoreReward);
        out.push_back(line);
    }
    return out;
}

// Builds the record by deep copy. A record shared with the live game would let the restored game
// change it, or hide a difference because both read the same object.
std::shared_ptr<GameState::Game> Stored(Solitaire& game) {
    auto record = std::make_shared<GameState::Game>();
    record->Kind = game.KindName();
    record->Deck = game.Entity()->Deck;
    game.WriteCounters(*record);
    for (auto& s : game.StackEntities()) record->Stacks.push_back(std::make_shared<GameState::Stack>(*s));
    for (auto& batch : game.History) {
        auto b = std::make_shared<GameState::Batch>(*batch->Entity());
        // Copying the batch copies only the pointers to its actions, so each one is replaced by a
        // copy of its own.
        for (auto& a : b->Actions) a = std::make_shared<GameState::Action>(*a);
        record->Batches.push_back(b);
    }
    return record;
}

// Both numbers are needed: if one card were lost and another doubled, the count would still be 52
// but the set would hold 51.
void ExpectAllCardsOnce(const Solitaire& game, const std::string& where) {
    std::set<std::string> seen;
    size_t count = 0;
    for (int i = 0; i < Solitaire::kStackCount; ++i) {
        for (const Card& c : game.StackAt(i).FaceDown) seen.insert(c.Id()), ++count;
        for (const Card& c : game.StackAt(i).FaceUp) seen.insert(c.Id()), ++count;
    }
    ASSERT_EQ(count, 52u) << where;
    ASSERT_EQ(seen.size(), 52u) << where;
}

void ExpectSameGame(Solitaire& live, Solitaire& other, const std::string& where) {
    ASSERT_EQ(Piles(other), Piles(live)) << where;
    ASSERT_EQ(Counters(other), Counters(live)) << where;
    ASSERT_EQ(HistoryOf(other), HistoryOf(live)) << where;
}

// One random legal step, as a player at the table could make it.
void Step(Solitaire& game, std::mt19937& random) {
    // The size must not be 0, since it is the divisor; callers check for an empty list first.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    // Three of the ten outcomes are an undo, a hint and some seconds of play; the other seven go
    // on to the cards below.
    switch (pick(10)) {
        case 0:
            game.Undo();
            return;
        case 1:
            game.Hint();
            return;
        case 2:
            for (size_t i = 1 + pick(12); i > 0; --i) game.TickSecond();
            return;
        default:
            break;
    }
    std::vector<std::pair<Card, Stack*>> moves;
    for (int s = 0; s < Solitaire::kStackCount; ++s) {
        Stack& from = game.StackAt(s);
        // A player moves any face-up card of a column, but only the top card of the waste or
        // of a foundation.
        const size_t first = game.IsTableau(from) || from.FaceUp.empty() ? 0 : from.FaceUp.size() - 1;
        for (size_t i = first; i < from.FaceUp.size(); ++i) {
            const Card card = from.FaceUp[i];
            // The run that the card lifts with it, so the fit is tested for the whole run and not
            // for the single card.
            auto run = from.GetSubStack(card, 0);
            for (int t = 0; t < Solitaire::kStackCount; ++t) {
                Stack& to = game.StackAt(t);
                if (&to != &from && !game.IsWaste(to) && game.CanMergeStacks(*run, to)) moves.emplace_back(card, &to);
            }
        }
    }
    // With moves at hand, two times in three one of them is played; otherwise the stock is used,
    // so that games neither stall in the columns nor run through the stock alone.
    if (!moves.empty() && pick(3) != 0) {
        auto [card, to] = moves[pick(moves.size())];
        game.MoveCardOntoStack(card, *to);
    } else if (!game.Waste->FaceDown.empty()) {
        game.DealCardsFromWasteStack();
    } else if (!game.Waste->FaceUp.empty()) {
        game.RotateWasteStack();  // may be refused by the scoring
    } else {
        // Stock and waste are both empty and no move was chosen, so the one step left is back.
        game.Undo();
    }
}

}  // namespace

TEST(Property, RandomPlayKeepsTheGameWhole) {
    const struct {
        bool vegas, cumulative;
    } modes[] = {{false, false}, {true, false}, {true, true}};
    int wins = 0;
    for (int n = 0; n < kGames; ++n) {
        // Variant and scoring turn at different speeds: six games in a row, n = 0 to 5, meet all
        // six pairs. Every fifth deck is a solvable one, and as 5 and 6 share no factor, each pair
        // gets such a deck within 30 games.
        const bool dealThree = n % 2 == 1;
        const auto mode = modes[(n / 2) % 3];
        const int32_t seed = 7919 * (n + 1);
        auto deck = std::make_shared<const Deck>(n % 5 == 0 ? Solitaire::GenerateSolvableDeck(seed)
                                                            : Deck::GetRandomDeck(seed));
        auto game = NewGame(deck, dealThree, Scoring(mode.vegas, mode.cumulative, 1000));
        game->DealCards();
        const std::vector<Pile> dealt = Piles(*game);
        std::mt19937 random(static_cast<uint32_t>(seed));
        for (int step = 0; step < kSteps && !game->Won; ++step) {
            Step(*game, random);
            const std::string where = "game " + std::to_string(n) + " step " + std::to_string(step);
            ExpectAllCardsOnce(*game, where);

            // The look-ahead copy is compared first and then used up by the undos below, which
            // leaves the live game free to play on.
            auto copy = game->Clone();
            ExpectSameGame(*game, *copy, where + " (copy)");
            auto restored = Solitaire::Deserialize(Stored(*game));
            ExpectSameGame(*game, *restored, where + " (restored)");

            while (!copy->History.empty()) copy->Undo();
            ASSERT_EQ(Piles(*copy), dealt) << where << " (all undone)";
            // A fatal check inside a helper leaves only that helper, so the test has to ask here
            // and stop at the first broken step.
            if (HasFatalFailure()) return;
        }
        wins += game->Won;
    }
    // Written to the test report, not checked: the number of games that random play happened to
    // finish.
    RecordProperty("wins", wins);
}

}  // namespace solitaire
