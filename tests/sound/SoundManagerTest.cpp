/*
 * Tests the sound code without an audio device. FakeOutput hands SoundManager voices that only
 * record the calls they get, and the tests read those records and the manager's counts to see how
 * voices are pooled, looped and faded. Time passes only when a test ticks the scheduler, and a
 * voice goes on playing until the test or the manager changes that. The SoundEffectPlayer tests
 * add the choice of effect and the occasions that trigger it, and the synth tests measure the
 * generated samples directly.
 */
#include "platform/Random.h"
#include "sound/SoundManager.h"
#include "sound/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace solitaire {

using namespace sound;

namespace {

struct FakeVoice : IAudioVoice {
    // Points into the FakeOutput that made the voice, so that output has to outlive it.
    int* destroyed = nullptr;  // counts voices the manager has let go
    ~FakeVoice() override {
        if (destroyed) ++*destroyed;
    }
    std::string clip;
    float pitch = 0, volume = 1;
    bool loop = false, playing = false, paused = false;
    int plays = 0, stops = 0;
    void Play(const std::string& c, float p, bool l) override {
        clip = c, pitch = p, loop = l, playing = true, paused = false, ++plays;
    }
    void Pause() override { paused = true, playing = false; }
    void Stop() override { playing = false, ++stops; }
    bool IsPlaying() const override { return playing; }
    float Volume() const override { return volume; }
    void SetVolume(float v) override { volume = v; }
};

struct FakeOutput : IAudioOutput {
    // Not owned: the manager holds the voices, and an entry here dangles once its voice has been
    // let go. The destroyed count shows when that has happened.
    std::vector<FakeVoice*> voices;
    float master = 1;
    int destroyed = 0;
    std::unique_ptr<IAudioVoice> CreateVoice() override {
        auto v = std::make_unique<FakeVoice>();
        v->destroyed = &destroyed;
        // The plain pointer is noted before ownership passes to the caller.
        voices.push_back(v.get());
        return v;
    }
    void SetMasterVolume(float v) override { master = v; }
    float MasterVolume() const override { return master; }
};

SoundEffect Effect(const std::string& name, float variation = 0) { return {name, name + ".clip", "SFX", variation}; }

// The members' order matters: the manager is declared last and so destroyed first, while the
// scheduler it refers to and the output its voices count into still exist.
class SoundManagerTest : public ::testing::Test {
protected:
    rt::Scheduler scheduler;
    FakeOutput output;
    SoundManager manager{&output, scheduler};
    // Advances time by n * dt seconds in steps, with no real waiting: Frames(5) is 0.25 s.
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) scheduler.Tick(dt, dt);
    }
};

TEST_F(SoundManagerTest, PoolReusesIdleVoicesAndGrowsWhenAllPlay) {
    manager.PlaySoundEffect(Effect("a"));
    manager.PlaySoundEffect(Effect("b"));
    ASSERT_EQ(manager.PoolSize(), 2u);
    // Plays the part of a clip that has ended; the third effect should then take this voice rather
    // than a new one.
    output.voices[0]->playing = false;
    manager.PlaySoundEffect(Effect("c"));
    EXPECT_EQ(manager.PoolSize(), 2u);
    EXPECT_EQ(output.voices[0]->clip, "c.clip");
    EXPECT_FALSE(output.voices[0]->loop);
}

TEST_F(SoundManagerTest, PitchStaysWithinVariation) {
    Random::Seed(5);
    for (int i = 0; i < 20; ++i) {
        // With each voice idle, the effect lands on voice 0 again. Otherwise the pool would grow
        // and the check below would keep reading the first pitch.
        for (auto* v : output.voices) v->playing = false;
        manager.PlaySoundEffect(Effect("a", 0.1f));
        EXPECT_NEAR(output.voices[0]->pitch, 1.0f, 0.1f + 1e-6);
    }
    // Voice 0 is still playing from the loop's last round, so this effect gets a new voice at the
    // back. With no variation its pitch is exactly 1.
    manager.PlaySoundEffect(Effect("b"));
    EXPECT_FLOAT_EQ(output.voices.back()->pitch, 1.0f);
}

TEST_F(SoundManagerTest, DisabledManagerPlaysNothing) {
    manager.SetSoundEnabled(false);
    manager.PlaySoundEffect(Effect("a"));
    manager.PlayLoopingSoundEffect(Effect("loop"), "loop");
    EXPECT_EQ(manager.PoolSize(), 0u);
    EXPECT_EQ(manager.LoopingCount(), 0u);
}

TEST_F(SoundManagerTest, LoopingVoiceIsKeptPerIdAndResumesAfterPause) {
    manager.PlayLoopingSoundEffect(Effect("loop"), "loop");
    manager.PauseLoopingSoundEffect("loop");
    manager.PlayLoopingSoundEffect(Effect("loop"), "loop");
    ASSERT_EQ(output.voices.size(), 1u);
    EXPECT_TRUE(output.voices[0]->loop);
    // Resuming goes through Play a second time, on the same voice.
    EXPECT_EQ(output.voices[0]->plays, 2);
}

TEST_F(SoundManagerTest, StopFadesOnceOverHalfASecond) {
    manager.PlayLoopingSoundEffect(Effect("loop"), "loop");
    FakeVoice* voice = output.voices[0];
    manager.StopLoopingSoundEffect("loop");
    manager.StopLoopingSoundEffect("loop");   // second stop: the id is already gone
    manager.StopLoopingSoundEffect("other");  // never played
    // The id leaves the looping set at once, while the voice lives on among the fading ones until
    // it is silent.
    EXPECT_EQ(manager.LoopingCount(), 0u);
    EXPECT_EQ(manager.FadingCount(), 1u);
    Frames(5);  // 0.25 s
    // Half of the fade has passed, so the volume should be near 0.5; the wide bounds leave room
    // for a frame more or less.
    EXPECT_GT(voice->volume, 0.3f);
    EXPECT_LT(voice->volume, 0.7f);
    // Eleven frames make 0.55 s, just past the end of the fade. The voice is destroyed by then, so
    // its pointer must not be read any more.
    Frames(6);
    EXPECT_EQ(manager.FadingCount(), 0u);
    EXPECT_EQ(output.destroyed, 1);  // stopped, then let go
}

TEST(SoundEffectPlayerTest, IndexOrders) {
    rt::Scheduler scheduler;
    FakeOutput output;
    // The players are not handed this manager, yet what they play shows up in its pool, as the
    // click test below checks.
    SoundManager manager(&output, scheduler);
    SoundEffectPlayer one;
    one.soundEffects = {Effect("x")};
    // With a single effect both orders can only give index 0.
    for (auto order : {SoundEffectPlayer::Order::Random, SoundEffectPlayer::Order::Sequential}) {
        one.playOrder = order;
        one.Play();
        EXPECT_EQ(one.currentIndex, 0);
    }
    SoundEffectPlayer seq;
    seq.playOrder = SoundEffectPlayer::Order::Sequential;
    seq.soundEffects = {Effect("a"), Effect("b"), Effect("c")};
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        seq.Play();
        seen.push_back(seq.currentIndex);
    }
    // The first play gives index 0, and after the third effect the order wraps round to the first.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    seq.ResetIndex();
    EXPECT_EQ(seq.GetIndex(), 0);
    SoundEffectPlayer random;
    random.soundEffects = {Effect("a"), Effect("b"), Effect("c")};
    for (int i = 0; i < 30; ++i) {
        int k = random.GetIndex();
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
}

TEST(SoundEffectPlayerTest, OccurrencesNeedAnInteractableControlForClicks) {
    rt::Scheduler scheduler;
    FakeOutput output;
    SoundManager manager(&output, scheduler);
    SoundEffectPlayer player;
    player.soundEffects = {Effect("a")};
    player.playOn = SoundEffectPlayer::Click | SoundEffectPlayer::Enable;
    bool interactable = false;
    // Captured by reference, so the later change to interactable is seen without setting the
    // callback again.
    player.selectable = [&] { return interactable; };
    player.HandleOccurrence(SoundEffectPlayer::Click);
    EXPECT_EQ(manager.PoolSize(), 0u);
    player.HandleOccurrence(SoundEffectPlayer::Enable);
    EXPECT_EQ(manager.PoolSize(), 1u);
    interactable = true;
    output.voices[0]->playing = false;
    player.HandleOccurrence(SoundEffectPlayer::Click);
    // One play came from Enable and one from this click; the click made while the control was not
    // interactable added none.
    EXPECT_EQ(output.voices[0]->plays, 2);
    SoundEffectPlayer empty;
    empty.Play();  // no effects: nothing, no crash
    empty.Stop();
}

TEST(SoundSynthTest, ClipsAreAudibleBoundedAndDeterministic) {
    std::vector<std::vector<float>> clips = {synth::Click(), synth::ClickRelease(), synth::CardFlip(0),
                                             synth::CardFlip(3), synth::CardDeal(), synth::FoundationNote(0),
                                             synth::FoundationNote(12), synth::CannotMove(0), synth::NoMove(),
                                             synth::HintChime(), synth::WinFanfare(0)};
    for (const auto& clip : clips) {
        ASSERT_FALSE(clip.empty());
        float peak = 0;
        for (float s : clip) {
            // Checked before the peak, because std::max(peak, NaN) returns peak and would hide a
            // bad sample.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        // Loud enough to hear, yet within full scale, beyond which playback would clip.
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 1.0f);
    }
    EXPECT_EQ(synth::CardFlip(1), synth::CardFlip(1));
    EXPECT_GT(synth::WinFanfare(0).size(), static_cast<size_t>(synth::SampleRate));  // over a second
}

// Consecutive foundation notes rise: count zero crossings of the first 0.1 s.
TEST(SoundSynthTest, FoundationNotesRise) {
    auto crossings = [](const std::vector<float>& s) {
        int n = 0;
        // The bound also covers clips shorter than 0.1 s. A plain tone crosses zero twice a
        // period, so 440 Hz gives about 88 crossings here.
        for (size_t i = 1; i < std::min<size_t>(s.size(), synth::SampleRate / 10); ++i)
            if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
        return n;
    };
    // Compares the pairs 0 and 1 up to 9 and 10. One more crossing in 0.1 s means a rise of about
    // 5 Hz, so smaller steps could go unnoticed.
    for (int step = 0; step < 10; ++step)
        EXPECT_LT(crossings(synth::FoundationNote(step)), crossings(synth::FoundationNote(step + 1)));
}

}  // namespace

}  // namespace solitaire
