/*
 * Checks that a seed and a draw mode always lead to the same deal, and that the deal comes with a
 * proven win. Candidate 0 is the generator's own deal for the seed; if the solver does not win it,
 * candidates with derived seeds follow. The certificate holds the deck, the number of the
 * candidate and the winning steps, which are replayed here on the dealt cards. Some results are
 * pinned as literals, so a change in the sequence of deals shows up as a failure.
 */
#include <gtest/gtest.h>

#include <set>

#include "SolverTables.h"
#include "platform/DateTime.h"
#include "platform/Random.h"
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"

namespace solitaire {

using solver::Verdict;

// The generator's own deal stays the deal of its seed wherever the solver wins it; in draw
// three seeds 17 and 80 (lost, see the search tests) take the next candidate instead.
TEST(CertifiedDeal, TheGeneratorsWinnableDealsStayAsTheyAre) {
    for (int seed = 1; seed <= 100; ++seed) {
        const Deck generated = Solitaire::GenerateSolvableDeck(seed);
        for (bool dealThree : {false, true}) {
            CertifiedDeals::Certificate certificate = CertifiedDeals::Generate(seed, dealThree);
            const bool replaced = dealThree && (seed == 17 || seed == 80);
            EXPECT_EQ(certificate.candidate == 0, !replaced) << seed << " " << dealThree;
            EXPECT_EQ(certificate.deck.Cards == generated.Cards, !replaced) << seed << " " << dealThree;
            EXPECT_TRUE(certificate.deck.isWinnable);
            // Holds for replaced deals too: the deck keeps the seed that was asked for, not the
            // derived one it was dealt from.
            EXPECT_EQ(certificate.deck.deckSeed, seed);
        }
    }
}

TEST(CertifiedDeal, EveryCertifiedDealCarriesAWinThatReplays) {
    for (int seed : {3, 17, 80, 124, 158, 2025005, 2025010, 2025027, 123456789}) {
        for (bool dealThree : {false, true}) {
            CertifiedDeals::Certificate certificate = CertifiedDeals::Generate(seed, dealThree);
            ASSERT_EQ(certificate.proof.verdict, Verdict::Winnable) << seed;
            // The replay plays the steps on the deck itself, so the win does not rest on the
            // solver's verdict alone.
            solver::ReplayReport report =
                solver::ReplayDeal(certificate.deck, dealThree, ScoreType::Standard, certificate.proof.steps);
            EXPECT_TRUE(report.Ok()) << seed << " " << dealThree << ": " << report.refusal;
            // The deck's text names the seed that was asked for.
            const std::string text = certificate.deck.SerializeToString();
            EXPECT_EQ(text.substr(text.find(';')), ";winnable[" + std::to_string(seed) + "]");
        }
    }
}

TEST(CertifiedDeal, ASeedNamesOneDealOnEveryDevice) {
    // Pinned: the draw-three deal of seed 17 is its candidate 1. Changing the candidate
    // sequence or the solver's verdicts would change daily challenges already played.
    CertifiedDeals::Certificate certificate = CertifiedDeals::Generate(17, true);
    EXPECT_EQ(certificate.candidate, 1);
    EXPECT_EQ(certificate.deck.SerializeToString(),
              "14:0,2:0,13:2,4:0,12:3,3:0,10:3,13:0,11:2,5:0,7:0,11:3,9:2,6:0,12:2,4:3,7:3,2:1,14:1,5:2,10:2,11:0,2:3,14:2,"
              "14:3,3:3,4:1,4:2,3:1,6:1,10:0,13:1,5:3,6:2,5:1,6:3,10:1,11:1,9:1,13:3,8:3,12:0,8:1,3:2,9:0,8:2,2:2,7:1,7:2,"
              "8:0,12:1,9:3;winnable[17]");
    // Whatever the shared generator did before.
    Random::Seed(99);
    Random::Next();
    EXPECT_EQ(CertifiedDeals::GenerateDeck(17, true).Cards, certificate.deck.Cards);
    EXPECT_EQ(CertifiedDeals::CandidateDeck(17, 1).Cards, certificate.deck.Cards);
}

TEST(CertifiedDeal, CandidateSeedsArePositiveAndDistinct) {
    // Includes a negative seed and the largest int32_t, where simply adding the candidate number
    // would overflow.
    for (int32_t seed : {1, 17, 2025005, -4, 2147483647}) {
        // Candidate 0 passes the seed through unchanged, even -4; the promise of a positive seed
        // starts with candidate 1.
        EXPECT_EQ(CertifiedDeals::CandidateSeed(seed, 0), seed);
        std::set<int32_t> seen;
        for (int candidate = 1; candidate <= 200; ++candidate) {
            int32_t derived = CertifiedDeals::CandidateSeed(seed, candidate);
            EXPECT_GT(derived, 0);
            seen.insert(derived);
        }
        // The set drops duplicates, so it reaches 200 only if no two candidates share a seed.
        EXPECT_EQ(seen.size(), 200u) << seed;
    }
    EXPECT_EQ(CertifiedDeals::CandidateSeed(17, 1), 1694154756);
}

TEST(CertifiedDeal, SeedZeroTakesTheMillisecond) {
    // 80 milliseconds, because seed 80 is one whose own deal is replaced in draw three. The last
    // check can thus tell the certified deal from the generator's.
    DateTime::SetNowForTesting(DateTime::FromUtc(2026, 12, 23, 4, 5, 6) + std::chrono::milliseconds(80));
    Deck deck = CertifiedDeals::GenerateDeck(0, true);
    DateTime::SetNowForTesting(std::nullopt);
    EXPECT_EQ(deck.deckSeed, 80);
    EXPECT_EQ(deck.Cards, CertifiedDeals::GenerateDeck(80, true).Cards);
    EXPECT_NE(deck.Cards, Solitaire::GenerateSolvableDeck(80).Cards);  // lost in draw three
}

// FallbackDeck is not told the draw mode, so one and the same deal has to be winnable in both, and
// within the position budget.
TEST(CertifiedDeal, TheFallbackDealIsWonInBothDrawModes) {
    for (bool dealThree : {false, true}) {
        Deck deck = CertifiedDeals::FallbackDeck(4242);
        EXPECT_EQ(deck.deckSeed, 4242);
        EXPECT_TRUE(deck.isWinnable);
        solver::Result result = solver::SolveDeal(deck, dealThree, ScoreType::Standard, CertifiedDeals::kPositionBudget);
        ASSERT_EQ(result.verdict, Verdict::Winnable) << dealThree;
        EXPECT_TRUE(solver::ReplayDeal(deck, dealThree, ScoreType::Standard, result.steps).Ok());
    }
}

}  // namespace solitaire
