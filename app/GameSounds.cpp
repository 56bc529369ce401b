/*
 * Makes the game's sound clips and describes the effects that play them; the two sides meet only
 * in the clip names, so a name changed in Synthesise must change in SessionSet or ButtonClick as
 * well.
 */
#include "app/GameSounds.h"

#include "sound/SoundSynth.h"

namespace solitaire::GameSounds {
namespace {
sound::SoundEffect Effect(const std::string& name, float pitchVariation = 0.0f) {
    return {name, name, "SFX", pitchVariation};
}
// Both loops over the foundation notes use this count, so the clips made, foundation_0 to
// foundation_7, are exactly those the session set names. The flip count, 4, is written out in both
// functions and has to be changed in both.
constexpr int FoundationNotes = 8;
}  // namespace

std::vector<std::pair<std::string, std::vector<float>>> Synthesise() {
    using namespace sound::synth;
    std::vector<std::pair<std::string, std::vector<float>>> clips;
    clips.emplace_back("click", Click());
    clips.emplace_back("click_release", ClickRelease());
    for (int i = 0; i < 4; ++i) clips.emplace_back("flip_" + std::to_string(i), CardFlip(i));
    clips.emplace_back("deal", CardDeal());
    for (int i = 0; i < FoundationNotes; ++i) clips.emplace_back("foundation_" + std::to_string(i), FoundationNote(i));
    clips.emplace_back("cannot_0", CannotMove(0));
    clips.emplace_back("cannot_1", CannotMove(1));
    clips.emplace_back("nomove", NoMove());
    clips.emplace_back("hint", HintChime());
    clips.emplace_back("win_0", WinFanfare(0));
    clips.emplace_back("win_1", WinFanfare(1));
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
