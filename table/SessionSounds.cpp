/*
 * Every request ends in Play, which notes the clip and counts it before looking for the sound
 * manager, so the record holds even where there is none.
 */
#include "table/SessionSounds.h"

#include "persistence/Preferences.h"
#include "platform/Random.h"

#include <algorithm>

namespace solitaire {

void SessionSounds::Play(const sound::SoundEffect& effect) {
    if (effect.audioClip.empty()) return;
    lastClip_ = effect.name;
    ++clipsPlayed_;
    if (auto* sound = sound::SoundManager::Instance()) sound->PlaySoundEffect(effect);
}

void SessionSounds::PlayRandom(const std::vector<sound::SoundEffect>& set) {
    if (set.empty()) return;
    Play(set[Random::Index(static_cast<int>(set.size()))]);
}

void SessionSounds::PlayNoHint() {
    if (!clips_.cannotMoveSounds.empty()) Play(clips_.cannotMoveSounds[0]);
}

void SessionSounds::PlayStreak(int streak) {
    const auto& set = clips_.foundationStreakSounds;
    if (streak <= 0 || set.empty()) return;
    // Streaks count from 1 and indexes from 0: with five clips, streak 3 takes index 2, and streak
    // 9 is held at index 4.
    Play(set[std::min(static_cast<int>(set.size()), streak) - 1]);
}

void SessionSounds::ApplySoundSwitch() {
    if (auto* sound = sound::SoundManager::Instance())
        sound->SetListenerVolume(Preferences::Instance().SoundEnabled() ? 1.0f : 0.0f);
}

}  // namespace solitaire
