#pragma once
#include <memory>
#include <string>

// What the sound effects need of the audio device: voices that play a named clip. The SDL
// backend implements it over its mixer; tests implement it in memory.
namespace solitaire::sound {

class IAudioVoice {
public:
    virtual ~IAudioVoice() = default;
    // Starts (or, when paused on the same clip, resumes) the clip.
    virtual void Play(const std::string& clip, float pitch, bool loop) = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
};

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    virtual std::unique_ptr<IAudioVoice> CreateVoice() = 0;
    // The listener's volume: 1 with sound on, 0 with sound off.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
};

}  // namespace solitaire::sound
