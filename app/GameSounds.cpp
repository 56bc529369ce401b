/*
 * Holds the game's sounds from two sides: Clips pairs each name with a function that synthesises
 * its samples, while SessionSet and ButtonClick build the effects that refer to those names. The
 * strings are the only tie between them, so a clip renamed on one side must be renamed on the
 * other.
 */
#include "app/GameSounds.h"

#include "sound/SoundSynth.h"

namespace solitaire::GameSounds {
namespace {
sound::SoundEffect Effect(const std::string& name, float pitchVariation = 0.0f) {
    return {name, name, "SFX", pitchVariation};
}
// Shared by both loops, so foundation_0 to foundation_7 are defined and referred to alike.
constexpr int FoundationNotes = 8;
}  // namespace

std::vector<std::pair<std::string, ClipMaker>> Clips() {
    using namespace sound::synth;
    std::vector<std::pair<std::string, ClipMaker>> clips;
    clips.emplace_back("click", [] { return Click(); });
    clips.emplace_back("click_release", [] { return ClickRelease(); });
    // The index is captured by value because the maker can run long after the loop has ended. The
    // count of 4 must match the flip loop in SessionSet.
    for (int i = 0; i < 4; ++i) clips.emplace_back("flip_" + std::to_string(i), [i] { return CardFlip(i); });
    clips.emplace_back("deal", [] { return CardDeal(); });
    for (int i = 0; i < FoundationNotes; ++i)
        clips.emplace_back("foundation_" + std::to_string(i), [i] { return FoundationNote(i); });
    clips.emplace_back("cannot_0", [] { return CannotMove(0); });
    clips.emplace_back("cannot_1", [] { return CannotMove(1); });
    clips.emplace_back("nomove", [] { return NoMove(); });
    clips.emplace_back("hint", [] { return HintChime(); });
    clips.emplace_back("win_0", [] { return WinFanfare(0); });
    clips.emplace_back("win_1", [] { return WinFanfare(1); });
    return clips;
}

SessionClips SessionSet() {
    SessionClips c;
    c.dealCardsSounds = {Effect("deal")};
    for (int i = 0; i < 4; ++i) c.flipCardSounds.push_back(Effect("flip_" + std::to_string(i), 0.05f));
    c.winGameSounds = {Effect("win_0"), Effect("win_1")};
    c.cannotMoveSounds = {Effect("cannot_0"), Effect("cannot_1")};
    c.noMoveSounds = {Effect("nomove")};
    for (int i = 0; i < FoundationNotes; ++i) c.foundationStreakSounds.push_back(Effect("foundation_" + std::to_string(i)));
    c.hintSound = Effect("hint");
    c.dealCardsSfx = Effect("deal");
    return c;
}

sound::SoundEffect ButtonClick() { return Effect("click", 0.03f); }

}  // namespace solitaire::GameSounds
