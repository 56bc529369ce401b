/*
 * Tries a fixed sequence of candidate deals for a seed and returns the first that the solver wins
 * within its budget and whose steps replay through the engine. Each deck is built, searched and
 * replayed before the next is tried, and a fixed deal stands in when the sequence runs out.
 */
#include "solver/CertifiedDeal.h"

#include "engine/Solitaire.h"
#include "solver/Replay.h"

namespace solitaire::CertifiedDeals {

int32_t CandidateSeed(int32_t seed, int candidate) {
    if (candidate == 0) return seed;
    uint64_t state = (uint64_t(uint32_t(seed)) << 32) | uint32_t(candidate);
    uint32_t mixed = static_cast<uint32_t>(solver::SplitMix(state) >> 33);  // 31 bits
    // The shift by 33 leaves 31 bits, so the cast cannot turn negative. Zero becomes 1 because the
    // generator takes seed 0 from the clock, which would make the deal unrepeatable.
    return mixed == 0 ? 1 : static_cast<int32_t>(mixed);
}

Deck CandidateDeck(int32_t seed, int candidate) {
    if (candidate == 0) return Solitaire::GenerateSolvableDeck(seed);
    auto game = Solitaire::GenerateSolvableGame(CandidateSeed(seed, candidate));
    game->DeckSeed = seed;
    return game->ConvertGameToDeck();
}

Deck FallbackDeck(int32_t seed) {
    Deck deck = Solitaire::GenerateSolvableDeck(1);
    deck.deckSeed = seed;
    return deck;
}

namespace {

bool Certify(const Deck& deck, bool dealThree, solver::Result& proof) {
    // A deal needs only a proof: the hints look for their own, natural win once it is dealt, so
    // the search for a shorter one would only hold up the deal (and the first frame).
    solver::Search search(solver::Position::FromDeck(deck, solver::Rules::For(dealThree, ScoreType::Standard)),
                          kPositionBudget);
    search.ProofOnly();
    search.Run();
    proof = search.TakeResult();
    return proof.verdict == solver::Verdict::Winnable &&
           solver::ReplayDeal(deck, dealThree, ScoreType::Standard, proof.steps).Ok();
}

}  // namespace

Certificate Generate(int32_t seed, bool dealThree, const SeedClock& clock) {
    // Resolved once, before the loop, so that the candidates and the fallback carry the same seed.
    if (seed == 0) seed = clock.MillisecondSeed();
    Certificate certificate;
    for (int candidate = 0; candidate < kMaxCandidates; ++candidate) {
        certificate.deck = CandidateDeck(seed, candidate);
        certificate.candidate = candidate;
        if (Certify(certificate.deck, dealThree, certificate.proof)) return certificate;
    }
    certificate.deck = FallbackDeck(seed);
    certificate.candidate = kMaxCandidates;
    // Run only to fill in the proof; candidate 64 marks the fallback, as the loop covers 0 to 63.
    Certify(certificate.deck, dealThree, certificate.proof);
    return certificate;
}

Deck GenerateDeck(int32_t seed, bool dealThree, const SeedClock& clock) { return Generate(seed, dealThree, clock).deck; }

}  // namespace solitaire::CertifiedDeals
