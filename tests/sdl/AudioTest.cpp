/*
 * Checks clips, sources and the mixer channels behind them, with and without a working audio
 * device. Clips are made from float samples, or from a recipe that runs at the first FindClip, and
 * are played as one-shots or through an AudioSource. Creating clips and setting the master volume
 * work before a device is open, while playing then simply reports failure. Results are read from
 * the system's own state and, for volume and pitch, from SDL_mixer.
 */
#include "platform/sdl/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace solitaire {

namespace {

// A sine with a peak of 0.5 that advances 0.1 radian per sample, so one wave takes about 63
// samples, or roughly 351 Hz at a rate of 22050.
std::vector<float> Tone(int samples) {
    std::vector<float> out(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) out[size_t(i)] = 0.5f * std::sin(float(i) * 0.1f);
    return out;
}

TEST(AudioTest, PlaysOneShotsAndLoopsOnTheDummyDevice) {
    AudioSystem audio;
    ASSERT_TRUE(audio.Available()) << audio.FailureReason();
    auto clip = audio.CreateClip("click", Tone(22050), 22050);
    EXPECT_DOUBLE_EQ(clip->DurationSeconds(), 1.0);
    EXPECT_TRUE(audio.PlayOneShot(clip, 0.5f, 1.5f));
    EXPECT_FALSE(audio.PlayOneShot(nullptr));

    // Declared after the audio system it refers to, so it is destroyed first.
    AudioSource music(audio);
    music.clip = clip;
    music.loop = true;
    music.FadeIn(0.2f);
    EXPECT_TRUE(music.IsPlaying());
    music.volume = 0.3f;
    music.ApplyVolume();
    music.Pause();
    EXPECT_TRUE(music.IsPaused());
    music.Resume();
    EXPECT_FALSE(music.IsPaused());
    EXPECT_EQ(audio.FindClip("click"), clip);
    EXPECT_EQ(audio.FindClip("none"), nullptr);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    // Values above the range are clamped: 2.0 becomes 1.0.
    audio.SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.0f);
}

TEST(AudioTest, ADeviceOpenedLaterIsSilentUntilThenAndKeepsWhatWasSetMeanwhile) {
    AudioSystem audio(/*openNow=*/false);
    EXPECT_FALSE(audio.Available());
    // The clip is made while no device is open and the same one plays after Open, so clips do not
    // have to be made again.
    auto clip = audio.CreateClip("click", Tone(2205), 22050);
    EXPECT_FALSE(audio.PlayOneShot(clip));
    audio.SetMasterVolume(0.25f);
    audio.Open();
    ASSERT_TRUE(audio.Available()) << audio.FailureReason();
    // Passing -1 asks for the volume without changing it. A quarter of MIX_MAX_VOLUME (128) is 32,
    // so the 0.25 set before Open has reached the mixer.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
    EXPECT_TRUE(audio.PlayOneShot(clip));
    audio.Open();  // once open, again does nothing
    EXPECT_TRUE(audio.Available());
}

TEST(AudioTest, PitchResamplesTheClip) {
    AudioSystem audio;
    ASSERT_TRUE(audio.Available());
    auto clip = audio.CreateClip("note", Tone(44100), 44100);
    AudioSource normal(audio), high(audio);
    normal.clip = high.clip = clip;
    high.pitch = 2.0f;
    normal.Play();
    high.Play();
    EXPECT_TRUE(normal.IsPlaying());
    EXPECT_TRUE(high.IsPlaying());
    EXPECT_NE(Mix_GetChunk(0), nullptr);
    // Twice the pitch: half as many bytes at the device's rate.
    Uint32 normalLength = 0, highLength = 0;
    // Takes the first playing channel as the normal source and the next as the high one. This
    // relies on normal having started first and on nothing else playing, since a further channel
    // would overwrite highLength.
    for (int channel = 0; channel < AudioSystem::Channels; ++channel) {
        if (!Mix_Playing(channel)) continue;
        Uint32 length = Mix_GetChunk(channel)->alen;
        (normalLength == 0 ? normalLength : highLength) = length;
    }
    ASSERT_GT(highLength, 0u);
    // The clip lasts one second at normal pitch and half a second at pitch 2, so the byte counts
    // stand at 2 to 1; the tolerance leaves room for rounding.
    EXPECT_NEAR(double(normalLength) / highLength, 2.0, 0.05) << normalLength << " " << highLength;
}

TEST(AudioTest, BadClipsAreRefused) {
    AudioSystem audio;
    std::vector<float> samples{0.1f, 0.2f, 0.3f};
    EXPECT_THROW(audio.CreateClip("x", samples, 10), std::invalid_argument);
    EXPECT_THROW(audio.CreateClip("x", samples, 44100, 3), std::invalid_argument);
    // Three samples on two channels make one whole frame (0.1, NaN) and a lone 5.0.
    std::vector<float> odd{0.1f, NAN, 5.0f};
    auto clip = audio.CreateClip("stereo", odd, 44100, 2);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.1f, 0.0f}));  // half frame dropped, NaN silenced
}

TEST(AudioTest, ADefinedClipIsMadeWhenFirstAskedForAndOnlyOnce) {
    AudioSystem audio;
    int made = 0;
    audio.DefineClip("chime", [&] { ++made; return Tone(2205); }, 22050);
    EXPECT_EQ(made, 0) << "nothing is synthesised before it is needed";
    auto clip = audio.FindClip("chime");
    ASSERT_NE(clip, nullptr);
    EXPECT_DOUBLE_EQ(clip->DurationSeconds(), 0.1);
    EXPECT_EQ(audio.FindClip("chime"), clip);
    EXPECT_EQ(made, 1);

    // A recipe that fails leaves no clip and is not tried at every play; the others still work.
    int failed = 0;
    // A body that only throws needs its return type written out to match a recipe that returns
    // samples.
    audio.DefineClip("broken", [&]() -> std::vector<float> { ++failed; throw std::runtime_error("out of memory"); }, 22050);
    EXPECT_EQ(audio.FindClip("broken"), nullptr);
    EXPECT_EQ(audio.FindClip("broken"), nullptr);
    EXPECT_EQ(failed, 1);
    // A bad rate is refused when the clip is defined, not when it is first asked for.
    EXPECT_THROW(audio.DefineClip("x", [] { return Tone(1); }, 10), std::invalid_argument);

    // A clip created under a defined name replaces the recipe, and the other way round.
    audio.DefineClip("late", [] { return Tone(10); }, 22050);
    // The lengths 10, 20 and 30 differ so that the clip found tells which definition won.
    auto created = audio.CreateClip("late", Tone(20), 22050);
    EXPECT_EQ(audio.FindClip("late"), created);
    audio.DefineClip("late", [] { return Tone(30); }, 22050);
    EXPECT_EQ(audio.FindClip("late")->Samples().size(), 30u);
}

TEST(AudioTest, WithoutADeviceTheGameGoesOnSilently) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner block destroys the audio system before the variable is restored. Keep to
        // EXPECT in here: a failing ASSERT would return early and leave the false driver name set
        // for later tests.
        AudioSystem audio;
        EXPECT_FALSE(audio.Available());
        EXPECT_FALSE(audio.FailureReason().empty());
        auto clip = audio.CreateClip("click", Tone(100), 22050);
        EXPECT_FALSE(audio.PlayOneShot(clip));
        AudioSource source(audio);
        source.clip = clip;
        source.loop = true;
        source.Play();
        source.FadeOut(0.5f);
        EXPECT_FALSE(source.IsPlaying());
        audio.SetMasterVolume(0.5f);
        audio.StopAll();
    }
    // The old pointer is only compared with null, to tell a variable that was unset from one that
    // was empty; the text comes from the copy.
    if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

}  // namespace solitaire
