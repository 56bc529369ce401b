#pragma once
#include "platform/sdl/Audio.h"
#include "sound/AudioOutput.h"

namespace solitaire {

// The sound effects' audio output on the SDL mixer: each voice is one audio source playing the
// clips the audio system knows by name.
class SdlAudioOutput : public sound::IAudioOutput {
public:
    explicit SdlAudioOutput(AudioSystem& audio) : audio_(audio) {}
    std::unique_ptr<sound::IAudioVoice> CreateVoice() override;
    void SetMasterVolume(float volume) override { audio_.SetMasterVolume(volume); }
    float MasterVolume() const override { return audio_.MasterVolume(); }

    // Tells the audio system every clip of the game; each is synthesised when first played.
    static void CreateClips(AudioSystem& audio);

private:
    AudioSystem& audio_;
};

}  // namespace solitaire
