#pragma once
#include "sound/SoundManager.h"

#include <string>
#include <vector>

namespace solitaire {

// The clips the session plays (sets are drawn from at random).
struct SessionClips {
    std::vector<sound::SoundEffect> dealCardsSounds, flipCardSounds, winGameSounds, cannotMoveSounds,
        noMoveSounds, foundationStreakSounds;
    sound::SoundEffect hintSound;
    sound::SoundEffect dealCardsSfx;  // the deal sound player's own clip
};

// Plays the session's clips, and remembers the last one for the tests.
class SessionSounds {
public:
    explicit SessionSounds(const SessionClips& clips) : clips_(clips) {}

    const SessionClips& Clips() const { return clips_; }
    void Play(const sound::SoundEffect& effect);
    void PlayRandom(const std::vector<sound::SoundEffect>& set);
    // The refusal heard when asked for a hint there is none of.
    void PlayNoHint();
    // Consecutive moves to the foundations rise in pitch; past the last clip the last one repeats.
    void PlayStreak(int streak);
    // The listener's volume follows the sound preference.
    static void ApplySoundSwitch();

    const std::string& LastClip() const { return lastClip_; }
    int ClipsPlayed() const { return clipsPlayed_; }

private:
    const SessionClips& clips_;
    std::string lastClip_;
    int clipsPlayed_ = 0;
};

}  // namespace solitaire
