#pragma once
#include "platform/sdl/SdlHandles.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace solitaire {

// A sound kept as floating-point samples (interleaved when it has two channels), so it can be
// resampled for any pitch. Created from synthesised samples; no sound files are needed.
class SoundClip {
public:
    SoundClip(std::string name, std::vector<float> samples, int sampleRate, int channels);
    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    const std::vector<float>& Samples() const { return samples_; }
    double DurationSeconds() const { return double(samples_.size()) / channels_ / sampleRate_; }

private:
    friend class AudioSystem;
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    int channels_;
    // The clip converted to the device's format, one chunk per pitch used (pitch in hundredths).
    struct Converted {
        std::vector<Uint8> bytes;
        ChunkPtr chunk;
    };
    std::map<int, Converted> converted_;
};

class AudioSystem;

// A voice that can loop, change pitch and volume, and fade in and out; the looping music or a
// reusable effect player. Volumes are 0 to 1; pitch 1 is the clip's own speed.
class AudioSource {
public:
    explicit AudioSource(AudioSystem& system) : system_(&system) {}
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<SoundClip> clip;
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    void Play();
    // Starts from silence and reaches `volume` after `seconds`.
    void FadeIn(float seconds);
    // Fades to silence over `seconds`, then stops.
    void FadeOut(float seconds);
    void Stop();
    // Holds the sound where it is; Resume carries on from there.
    void Pause();
    void Resume();
    bool IsPaused() const;
    // Applies a changed volume to the sound already playing.
    void ApplyVolume();
    bool IsPlaying() const;

private:
    void Start(int fadeMilliseconds);
    AudioSystem* system_;
    int channel_ = -1;
    Mix_Chunk* playing_ = nullptr;
};

// SDL_mixer behind a master volume. When no audio device opens (no sound card, a server without
// audio) the system stays silent: clips are still created and every call is accepted, so the
// game goes on without sound.
class AudioSystem {
public:
    static constexpr int Channels = 32;

    // Opens the device, or with `openNow` false leaves that to Open(): a page may not sound
    // before the player's first touch anyway, and opening costs its first frame.
    explicit AudioSystem(bool openNow = true);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the device when that was not tried yet; logs a warning and stays silent when it
    // cannot. The SDL audio subsystem is initialised here when it is not yet.
    void Open();
    bool Available() const { return open_; }
    const std::string& FailureReason() const { return failure_; }

    // Samples in [-1, 1]; channels 1 or 2. Throws std::invalid_argument for a bad rate or channel count.
    // The clip is also kept under its name (a later clip of the same name replaces it).
    std::shared_ptr<SoundClip> CreateClip(std::string name, std::span<const float> samples, int sampleRate,
                                          int channels = 1);
    // A clip made by `make` the first time it is asked for, so that start-up does not wait for
    // sounds nobody has played yet. Throws std::invalid_argument for a bad rate or channel count.
    void DefineClip(std::string name, std::function<std::vector<float>()> make, int sampleRate, int channels = 1);
    // The clip created or defined under that name (made now when only defined), or null. A clip
    // that cannot be made is logged once and stays null.
    std::shared_ptr<SoundClip> FindClip(const std::string& name);

    void SetMasterVolume(float volume);
    float MasterVolume() const { return master_; }

    // Fire and forget; returns false when nothing was played (silent, or every channel busy).
    bool PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume = 1.0f, float pitch = 1.0f);
    void StopAll();

private:
    friend class AudioSource;
    // Plays a clip on a free channel; -1 when silent or nothing free.
    int PlayOn(SoundClip& clip, float volume, float pitch, bool loop, int fadeMilliseconds);
    Mix_Chunk* ChunkFor(SoundClip& clip, float pitch);
    static int ToMixVolume(float volume);

    bool open_ = false;
    bool openTried_ = false;
    bool ownsSubsystem_ = false;
    std::string failure_;
    int deviceRate_ = 0;
    Uint16 deviceFormat_ = 0;
    int deviceChannels_ = 0;
    float master_ = 1.0f;
    std::vector<std::weak_ptr<SoundClip>> clips_;
    std::map<std::string, std::shared_ptr<SoundClip>> named_;
    struct Recipe {
        std::function<std::vector<float>()> make;
        int sampleRate;
        int channels;
    };
    std::map<std::string, Recipe> defined_;  // not made yet
};

}  // namespace solitaire
