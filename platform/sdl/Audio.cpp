/*
 * Plays synthesised clips through SDL_mixer, converting each to the device's format and the wanted
 * pitch on first use. AudioSystem makes and keeps clips by name, and PlayOn() is the one way to a
 * channel, for one-shots and for AudioSource alike. An AudioSource remembers its channel and the
 * chunk it started there, and checks both before touching the channel, because the mixer hands
 * channels on to other sounds. A source holds a plain pointer to the system, which must outlive
 * it.
 */
#include "platform/sdl/Audio.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace solitaire {

SoundClip::SoundClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), channels_(channels) {}

AudioSystem::AudioSystem(bool openNow) {
    if (openNow) Open();
}

void AudioSystem::Open() {
    if (openTried_) return;
    // Set before the attempt, so a failed opening is not repeated and the warning appears once.
    openTried_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = std::string("no audio subsystem: ") + SDL_GetError();
            Logger::Warning(LogGroups::System, "Sound is off: " + failure_);
            return;
        }
        // Remembered so that the destructor shuts down the subsystem only when it was started
        // here, even if opening the device fails next.
        ownsSubsystem_ = true;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        failure_ = std::string("no audio device: ") + Mix_GetError();
        Logger::Warning(LogGroups::System, "Sound is off: " + failure_);
        return;
    }
    // The device need not run exactly as requested, so ChunkFor() converts to what the mixer
    // reports.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    deviceRate_ = frequency;
    deviceFormat_ = format;
    deviceChannels_ = channels;
    Mix_AllocateChannels(Channels);
    // Applies a master volume that was set while the device was still closed.
    Mix_MasterVolume(ToMixVolume(master_));
    open_ = true;
}

// The order matters: playback stops first, then the chunks go, then the device closes. Clips held
// elsewhere survive with their samples but lose their converted chunks, which is why `clips_`
// tracks every clip and not just the named ones.
AudioSystem::~AudioSystem() {
    if (open_) {
        Mix_HaltChannel(-1);
        // Chunks must go before the device closes.
        for (auto& weak : clips_)
            if (auto clip = weak.lock()) clip->converted_.clear();
        named_.clear();
        Mix_CloseAudio();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
void CheckFormat(const std::string& name, int sampleRate, int channels) {
    if (sampleRate < 1000 || sampleRate > 384000)
        throw std::invalid_argument("sound \"" + name + "\" has an unusable sample rate");
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("sound \"" + name + "\" must have one or two channels");
}
}  // namespace

std::shared_ptr<SoundClip> AudioSystem::CreateClip(std::string name, std::span<const float> samples, int sampleRate,
                                                   int channels) {
    CheckFormat(name, sampleRate, channels);
    // A recipe of the same name is dropped, so the name stands for the newest sound; DefineClip()
    // does the reverse with a finished clip.
    defined_.erase(name);
    std::vector<float> copy(samples.begin(), samples.end());
    // Five stereo samples become four, for example; mono input is never shortened.
    copy.resize(copy.size() - copy.size() % channels);  // no half frame at the end
    // The finite test comes first because clamping would let a NaN through.
    for (float& sample : copy) sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    auto clip = std::make_shared<SoundClip>(std::move(name), std::move(copy), sampleRate, channels);
    // Forgets clips that nobody holds any more, so the list does not grow with each replaced
    // sound.
    std::erase_if(clips_, [](const std::weak_ptr<SoundClip>& weak) { return weak.expired(); });
    clips_.push_back(clip);
    named_[clip->Name()] = clip;
    return clip;
}

void AudioSystem::DefineClip(std::string name, std::function<std::vector<float>()> make, int sampleRate,
                             int channels) {
    CheckFormat(name, sampleRate, channels);
    named_.erase(name);
    defined_[std::move(name)] = Recipe{std::move(make), sampleRate, channels};
}

std::shared_ptr<SoundClip> AudioSystem::FindClip(const std::string& name) {
    // Finished clips are looked up first, so `make` runs at most once per definition.
    if (auto found = named_.find(name); found != named_.end()) return found->second;
    auto recipe = defined_.find(name);
    if (recipe == defined_.end()) return nullptr;
    // Taken out first: a recipe that fails is not tried again at every play.
    Recipe taken = std::move(recipe->second);
    defined_.erase(recipe);
    try {
        return CreateClip(name, taken.make(), taken.sampleRate, taken.channels);
    } catch (const std::exception& e) {
        Logger::Error(LogGroups::System, "Sound \"" + name + "\" cannot be made: " + e.what());
        return nullptr;
    }
}

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64; values outside are clamped.
int AudioSystem::ToMixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioSystem::SetMasterVolume(float volume) {
    // Kept even while the device is closed, for Open() to apply.
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_MasterVolume(ToMixVolume(master_));
}

// Returns the clip's chunk for this pitch, converting it the first time, or null when there is
// nothing to play. The pitch is limited to 0.1 to 4 and rounded to hundredths, so 1.5 has key 150
// and nearly equal pitches share a chunk. Failures are not cached, so the next play tries again.
Mix_Chunk* AudioSystem::ChunkFor(SoundClip& clip, float pitch) {
    int key = int(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100.0f));
    auto found = clip.converted_.find(key);
    if (found != clip.converted_.end()) return found->second.chunk.get();
    if (clip.samples_.empty()) return nullptr;

    // Pitch by resampling: telling the converter the clip runs at rate x pitch makes it come out
    // that much shorter (higher) or longer (lower) at the device's rate.
    int sourceRate = std::max(1, int(std::lround(clip.sampleRate_ * key / 100.0)));
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, Uint8(clip.channels_), sourceRate, deviceFormat_, Uint8(deviceChannels_), deviceRate_);
    if (!stream) {
        Logger::Warning(LogGroups::System, "Cannot convert sound \"" + clip.name_ + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_AudioStreamPut(stream, clip.samples_.data(), int(clip.samples_.size() * sizeof(float)));
    // The resampler holds back the last few hundred frames; a little silence pushes them out.
    std::vector<float> tail(size_t(clip.channels_) * 1024, 0.0f);
    SDL_AudioStreamPut(stream, tail.data(), int(tail.size() * sizeof(float)));
    SDL_AudioStreamFlush(stream);
    SoundClip::Converted converted;
    converted.bytes.resize(size_t(std::max(0, SDL_AudioStreamAvailable(stream))));
    int got = converted.bytes.empty() ? 0 : SDL_AudioStreamGet(stream, converted.bytes.data(), int(converted.bytes.size()));
    SDL_FreeAudioStream(stream);
    if (got <= 0) return nullptr;
    converted.bytes.resize(size_t(got));
    // The mixer does not copy these bytes; the chunk points into the vector. They must therefore
    // keep their final size from here on and live as long as the chunk. Moving `converted` into
    // the map is fine, since a moved vector keeps its buffer.
    converted.chunk.reset(Mix_QuickLoad_RAW(converted.bytes.data(), Uint32(converted.bytes.size())));
    if (!converted.chunk) return nullptr;
    Mix_Chunk* chunk = converted.chunk.get();
    clip.converted_.emplace(key, std::move(converted));
    return chunk;
}

int AudioSystem::PlayOn(SoundClip& clip, float volume, float pitch, bool loop, int fadeMilliseconds) {
    if (!open_) return -1;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return -1;
    // For the mixer, -1 loops means repeat without end and 0 means play once. The channel argument
    // -1 below asks for the first free channel.
    int loops = loop ? -1 : 0;
    int channel = fadeMilliseconds > 0 ? Mix_FadeInChannel(-1, chunk, loops, fadeMilliseconds)
                                       : Mix_PlayChannel(-1, chunk, loops);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume));
    return channel;
}

bool AudioSystem::PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume, float pitch) {
    if (!clip) return false;
    return PlayOn(*clip, volume, pitch, false, 0) >= 0;
}

// Also silences channels started by an AudioSource; the source notices through IsPlaying().
void AudioSystem::StopAll() {
    if (open_) Mix_HaltChannel(-1);
}

AudioSource::~AudioSource() { Stop(); }

void AudioSource::Start(int fadeMilliseconds) {
    // A source has one voice at most, so starting again cuts off its earlier sound.
    Stop();
    if (!clip) return;
    channel_ = system_->PlayOn(*clip, volume, pitch, loop, fadeMilliseconds);
    // The chunk serves as proof of ownership, which IsPlaying() compares later.
    playing_ = channel_ >= 0 ? Mix_GetChunk(channel_) : nullptr;
}

void AudioSource::Play() { Start(0); }

// At least 1 ms, because PlayOn() takes 0 to mean no fade; 0.25 seconds gives 250.
void AudioSource::FadeIn(float seconds) { Start(std::max(1, int(std::lround(seconds * 1000.0f)))); }

// Returns at once and leaves `channel_` set; IsPlaying() turns false when the mixer ends the fade.
void AudioSource::FadeOut(float seconds) {
    if (!IsPlaying()) return;
    Mix_FadeOutChannel(channel_, std::max(1, int(std::lround(seconds * 1000.0f))));
}

void AudioSource::Stop() {
    if (IsPlaying()) Mix_HaltChannel(channel_);
    channel_ = -1;
}

void AudioSource::Pause() {
    if (IsPlaying()) Mix_Pause(channel_);
}

// Works because the mixer still counts a paused channel as playing, so IsPlaying() stays true
// during a pause.
void AudioSource::Resume() {
    if (IsPlaying()) Mix_Resume(channel_);
}

bool AudioSource::IsPaused() const { return IsPlaying() && Mix_Paused(channel_) != 0; }

// Volume is the one setting that can reach a running sound; changes to `pitch` and `loop` wait for
// the next start.
void AudioSource::ApplyVolume() {
    if (IsPlaying()) Mix_Volume(channel_, AudioSystem::ToMixVolume(volume));
}

bool AudioSource::IsPlaying() const {
    // The channel is tested first, so a source that has nothing started does not read the system.
    // The mixer is asked only while the device is open.
    if (channel_ < 0 || !system_->open_ || !clip) return false;
    // The channel may have finished and been taken by another sound since.
    if (!Mix_Playing(channel_)) return false;
    return Mix_GetChunk(channel_) == playing_;
}

}  // namespace solitaire
