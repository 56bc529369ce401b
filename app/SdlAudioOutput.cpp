/*
 * Connects the sound code's voices to the audio system. CreateClips registers the clip makers by
 * name, and each Voice looks its clip up by name when played, on a source of its own.
 */
#include "app/SdlAudioOutput.h"

#include "app/GameSounds.h"
#include "sound/SoundSynth.h"

namespace solitaire {

namespace {

class Voice : public sound::IAudioVoice {
public:
    explicit Voice(AudioSystem& audio) : audio_(audio), source_(audio) {}
    void Play(const std::string& clip, float pitch, bool loop) override {
        // A paused source with the same clip is simply played again, keeping its earlier pitch and
        // loop; the new arguments are ignored.
        if (source_.IsPaused() && source_.clip && source_.clip->Name() == clip) {
            source_.Play();
            return;
        }
        source_.clip = audio_.FindClip(clip);
        if (!source_.clip) return;
        source_.pitch = pitch;
        source_.loop = loop;
        source_.Play();
    }
    void Pause() override { source_.Pause(); }
    void Stop() override { source_.Stop(); }
    bool IsPlaying() const override { return source_.IsPlaying(); }
    float Volume() const override { return source_.volume; }
    void SetVolume(float volume) override {
        source_.volume = volume;
        source_.ApplyVolume();
    }

private:
    // Held by reference, so the audio system must outlive the voice.
    AudioSystem& audio_;
    AudioSource source_;
};

}  // namespace

std::unique_ptr<sound::IAudioVoice> SdlAudioOutput::CreateVoice() { return std::make_unique<Voice>(audio_); }

void SdlAudioOutput::CreateClips(AudioSystem& audio) {
    using namespace sound;
    // The loop variable is a non-const reference, so each maker is moved out of the temporary list
    // instead of copied.
    for (auto& [name, make] : GameSounds::Clips()) audio.DefineClip(name, std::move(make), synth::SampleRate, 1);
}

}  // namespace solitaire
