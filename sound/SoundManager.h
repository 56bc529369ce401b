#pragma once
#include "platform/runtime/Scheduler.h"
#include "sound/AudioOutput.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace solitaire::sound {

// One authored effect: the clip, the output group and how far its pitch may stray from 1.
struct SoundEffect {
    std::string name;       // the asset name; looping effects are kept under it
    std::string audioClip;  // the clip the audio output knows
    std::string mixerGroup = "SFX";
    float pitchVariation = 0.0f;
};

// The single process-wide player of short effects. One-shot effects take the first idle voice
// of a pool that only grows; each looping effect has its own voice under a text id.
class SoundManager {
public:
    static constexpr const char* SoundEffectsVolumeParameter = "SoundEffectsVolume";

    // The process-wide instance; nullptr until one is created. The output must outlive it.
    static SoundManager* Instance();

    explicit SoundManager(IAudioOutput* output, rt::Scheduler& scheduler = rt::Scheduler::Instance());
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    bool SoundEnabled() const { return soundEnabled_; }
    void SetSoundEnabled(bool enabled);

    // The listener's volume (the session's sound switch): 1 with sound on, 0 with it off.
    void SetListenerVolume(float volume) {
        if (output_) output_->SetMasterVolume(volume);
    }
    float ListenerVolume() const { return output_ ? output_->MasterVolume() : 0.0f; }

    void PlaySoundEffect(const SoundEffect& effect);
    void PlayLoopingSoundEffect(const SoundEffect& effect, const std::string& id);
    void PauseLoopingSoundEffect(const std::string& id);
    // Fades the voice out over half a second and then drops it; an unknown id does nothing.
    void StopLoopingSoundEffect(const std::string& id);

    size_t PoolSize() const { return audioSourcePool_.size(); }
    size_t LoopingCount() const { return loopingAudioSources_.size(); }
    size_t FadingCount() const { return fading_.size(); }

private:
    void ApplyVolume();
    void Play(IAudioVoice& voice, const SoundEffect& effect, bool loop);
    rt::Task<void> FadeOut(std::shared_ptr<IAudioVoice> voice);

    IAudioOutput* output_;
    rt::Scheduler& scheduler_;
    std::vector<std::unique_ptr<IAudioVoice>> audioSourcePool_;
    std::map<std::string, std::shared_ptr<IAudioVoice>> loopingAudioSources_;
    std::vector<std::shared_ptr<IAudioVoice>> fading_;
    bool soundEnabled_ = true;
    rt::TaskScope tasks_;
};

// The effects of one control or screen element, and when it plays them.
class SoundEffectPlayer {
public:
    enum class Order { Random = 0, Sequential = 1 };
    enum Occurrence : int { Enable = 1, Disable = 2, Click = 4, Release = 8 };

    std::vector<SoundEffect> soundEffects;
    Order playOrder = Order::Random;
    int playOn = 0;
    int pauseOn = 0;
    int stopOn = 0;
    bool loop = false;
    int currentIndex = -1;
    // Whether the element's control exists and reacts: clicks and releases need both.
    std::function<bool()> selectable;

    void Play();
    void Pause();
    void Stop();
    int GetIndex() const;
    void ResetIndex() { currentIndex = -1; }
    void HandleOccurrence(Occurrence occurrence);

private:
    SoundManager* Manager() const;
};

}  // namespace solitaire::sound
