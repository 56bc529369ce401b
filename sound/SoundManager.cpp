/*
 * Plays sound effects through voices obtained from the audio output and fades out looping ones
 * when they are stopped. A SoundEffectPlayer picks an effect, remembers its index and reaches the
 * current manager through the static instance, so without a manager its calls make no sound.
 * One-shots reuse pooled voices, while a loop's voice moves from the id map to the fading list on
 * a stop and is driven from there by a coroutine on the scheduler.
 */
#include "sound/SoundManager.h"

#include "platform/Random.h"

#include <algorithm>

namespace solitaire::sound {
namespace {
SoundManager* instance = nullptr;
constexpr double FadeSeconds = 0.5;
}  // namespace

SoundManager* SoundManager::Instance() { return instance; }

SoundManager::SoundManager(IAudioOutput* output, rt::Scheduler& scheduler) : output_(output), scheduler_(scheduler) {
    // The latest manager constructed becomes the instance, replacing an earlier one.
    instance = this;
    ApplyVolume();
}

SoundManager::~SoundManager() {
    // The fade coroutines use this object's scheduler_ and fading_, so they are dropped before the
    // members go.
    tasks_.Clear();
    if (instance == this) instance = nullptr;
}

void SoundManager::SetSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    ApplyVolume();
}

// There is no mixer here: the effects' volume is the voices' own, and a disabled manager plays
// nothing. The listener's master volume belongs to the session's sound switch.
void SoundManager::ApplyVolume() {}

void SoundManager::Play(IAudioVoice& voice, const SoundEffect& effect, bool loop) {
    float pitch = 1.0f;
    // A variation of 0.1 draws a pitch between about 0.9 and 1.1; zero skips the random draw.
    if (effect.pitchVariation != 0.0f)
        pitch = static_cast<float>(1.0 + Random::Range(-effect.pitchVariation, effect.pitchVariation));
    voice.SetVolume(1.0f);
    voice.Play(effect.audioClip, pitch, loop);
}

void SoundManager::PlaySoundEffect(const SoundEffect& effect) {
    // Disabling sound only refuses new effects here; voices already playing are left alone.
    if (!soundEnabled_ || !output_) return;
    IAudioVoice* voice = nullptr;
    for (auto& v : audioSourcePool_)
        if (!v->IsPlaying()) {
            voice = v.get();
            break;
        }
    if (!voice) {
        audioSourcePool_.push_back(output_->CreateVoice());
        voice = audioSourcePool_.back().get();
    }
    Play(*voice, effect, false);
}

void SoundManager::PlayLoopingSoundEffect(const SoundEffect& effect, const std::string& id) {
    if (!soundEnabled_ || !output_) return;
    // The lookup inserts an empty entry for a new id, filled on the next line; a known id reuses
    // its voice.
    auto& voice = loopingAudioSources_[id];
    if (!voice) voice = std::shared_ptr<IAudioVoice>(output_->CreateVoice());
    Play(*voice, effect, true);
}

void SoundManager::PauseLoopingSoundEffect(const std::string& id) {
    auto it = loopingAudioSources_.find(id);
    if (it != loopingAudioSources_.end()) it->second->Pause();
}

void SoundManager::StopLoopingSoundEffect(const std::string& id) {
    auto it = loopingAudioSources_.find(id);
    if (it == loopingAudioSources_.end()) return;
    // This copy keeps the voice alive once its map entry is erased. Erasing before the fade means
    // that the same id, started again meanwhile, gets a fresh voice.
    auto voice = it->second;
    loopingAudioSources_.erase(it);
    fading_.push_back(voice);
    tasks_.Start(FadeOut(voice), "sound fade", scheduler_);
}

rt::Task<void> SoundManager::FadeOut(std::shared_ptr<IAudioVoice> voice) {
    float from = voice->Volume();
    double start = scheduler_.RealTime();
    for (;;) {
        // Progress comes from elapsed time, not frame count: 0.125 s in, t is 0.25 and the volume
        // is 75% of where it began.
        double t = (scheduler_.RealTime() - start) / FadeSeconds;
        if (t >= 1.0) break;
        voice->SetVolume(static_cast<float>(from * (1.0 - t)));
        co_await rt::NextFrame();
    }
    voice->SetVolume(0.0f);
    voice->Stop();
    fading_.erase(std::remove(fading_.begin(), fading_.end(), voice), fading_.end());
}

SoundManager* SoundEffectPlayer::Manager() const { return SoundManager::Instance(); }

int SoundEffectPlayer::GetIndex() const {
    int count = static_cast<int>(soundEffects.size());
    if (count < 2) return 0;
    switch (playOrder) {
        // From the initial -1, three effects play as 0, 1, 2 and then 0 again.
        case Order::Sequential: return currentIndex + 1 >= count ? 0 : currentIndex + 1;
        case Order::Random: return Random::Index(count);
    }
    return currentIndex;
}

void SoundEffectPlayer::Play() {
    if (soundEffects.empty()) return;
    // The index advances even when no manager exists; Pause and Stop later use it to find the
    // effect's name.
    currentIndex = GetIndex();
    auto* manager = Manager();
    if (!manager) return;
    const auto& effect = soundEffects[currentIndex];
    if (loop)
        manager->PlayLoopingSoundEffect(effect, effect.name);
    else
        manager->PlaySoundEffect(effect);
}

void SoundEffectPlayer::Pause() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(soundEffects.size())) return;
    if (auto* manager = Manager()) manager->PauseLoopingSoundEffect(soundEffects[currentIndex].name);
}

void SoundEffectPlayer::Stop() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(soundEffects.size())) return;
    if (auto* manager = Manager()) manager->StopLoopingSoundEffect(soundEffects[currentIndex].name);
}

void SoundEffectPlayer::HandleOccurrence(Occurrence occurrence) {
    if ((occurrence == Click || occurrence == Release) && !(selectable && selectable())) return;
    // The fields are bit masks, so a playOn of 5 answers both Enable (1) and Click (4). An
    // occurrence set in several masks plays first, then pauses, then stops.
    if (playOn & occurrence) Play();
    if (pauseOn & occurrence) Pause();
    if (stopOn & occurrence) Stop();
}

}  // namespace solitaire::sound
