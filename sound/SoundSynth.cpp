#include "sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace solitaire::sound::synth {
namespace {

constexpr double Pi = 3.14159265358979323846;

int Samples(double seconds) { return static_cast<int>(seconds * SampleRate); }

// A small fixed noise generator, so the synthesised clips are the same on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffff) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Adds a decaying tone with a few harmonics (a plucked string or a bell) starting at `start`.
void AddPluck(std::vector<float>& out, double start, double frequency, double seconds, float gain,
              double decay = 6.0) {
    int first = Samples(start), count = Samples(seconds);
    if (out.size() < static_cast<size_t>(first + count)) out.resize(first + count, 0.0f);
    // Oscillators and envelopes advance by multiplication: no sin or exp per sample.
    const double w = 2 * Pi * frequency / SampleRate;
    const double c1 = std::cos(w), s1 = std::sin(w);
    double re = 1, im = 0;  // e^{i w n}
    const double kDecay = std::exp(-decay / SampleRate), k4 = std::exp(-4.0 / SampleRate), k8 = std::exp(-8.0 / SampleRate);
    double env = 1, e4 = 1, e8 = 1;
    for (int i = 0; i < count; ++i) {
        double t = double(i) / SampleRate;
        double attack = std::min(1.0, t / 0.004);
        double s1n = im;                                  // sin(w n)
        double c1n = re;                                  // cos(w n)
        double s2n = 2 * s1n * c1n;                       // sin(2 w n)
        double s3n = s1n * (3 - 4 * s1n * s1n);           // sin(3 w n)
        double v = s1n + 0.35 * s2n * e4 + 0.15 * s3n * e8;
        out[first + i] += static_cast<float>(gain * attack * env * v / 1.5);
        double nre = re * c1 - im * s1, nim = re * s1 + im * c1;
        re = nre, im = nim;
        env *= kDecay, e4 *= k4, e8 *= k8;
    }
}

// A burst of band-limited noise shaped by a rise and an exponential fall: paper sliding on felt.
void AddSwish(std::vector<float>& out, double start, double seconds, float gain, double brightness, uint32_t seed) {
    Noise noise(seed);
    int first = Samples(start), count = Samples(seconds);
    if (out.size() < static_cast<size_t>(first + count)) out.resize(first + count, 0.0f);
    float low = 0, band = 0;
    // A state-variable filter: brightness 0..1 moves the band from dull to crisp.
    double f = 2 * std::sin(Pi * (800 + 5000 * brightness) / SampleRate);
    for (int i = 0; i < count; ++i) {
        double t = double(i) / seconds / SampleRate;  // 0..1 through the burst
        double env = std::min(1.0, t / 0.15) * std::pow(1.0 - t, 2.0);
        float x = noise.Next();
        low += static_cast<float>(f) * band;
        float high = x - low - 0.7f * band;
        band += static_cast<float>(f) * high;
        out[first + i] += static_cast<float>(gain * env * band * 1.6);
    }
}

void Normalise(std::vector<float>& samples, float peak) {
    float max = 0;
    for (float s : samples) max = std::max(max, std::fabs(s));
    if (max <= 0) return;
    float k = peak / max;
    for (float& s : samples) s *= k;
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

}  // namespace

std::vector<float> Click() {
    std::vector<float> out;
    AddPluck(out, 0, 1800, 0.04, 0.6f, 90);
    AddSwish(out, 0, 0.012, 0.5f, 1.0, 7);
    Normalise(out, 0.5f);
    return out;
}

std::vector<float> ClickRelease() {
    std::vector<float> out;
    AddPluck(out, 0, 2400, 0.03, 0.5f, 110);
    Normalise(out, 0.35f);
    return out;
}

std::vector<float> CardFlip(int variant) {
    std::vector<float> out;
    int v = ((variant % 4) + 4) % 4;
    AddSwish(out, 0, 0.06 + 0.01 * v, 0.9f, 0.55 + 0.1 * v, 11 + v);
    AddSwish(out, 0.035, 0.02, 0.5f, 0.9, 23 + v);  // the snap as the card lands
    Normalise(out, 0.55f);
    return out;
}

std::vector<float> CardDeal() {
    std::vector<float> out;
    for (int k = 0; k < 28; ++k) AddSwish(out, 0.015 * k * 1.6, 0.05, 0.6f + 0.2f * (k % 3) / 2, 0.6, 40 + k);
    Normalise(out, 0.5f);
    return out;
}

std::vector<float> FoundationNote(int step) {
    // C major from C5 upwards: a longer streak climbs the scale.
    static constexpr int scale[] = {0, 2, 4, 5, 7, 9, 11};
    int s = std::max(0, step);
    int semis = 3 + 12 * (s / 7) + scale[s % 7];  // C5 is 3 semitones above A4
    std::vector<float> out;
    AddPluck(out, 0, Note(semis), 0.45, 0.7f, 7);
    AddPluck(out, 0, Note(semis + 12), 0.25, 0.2f, 12);
    Normalise(out, 0.45f);
    return out;
}

std::vector<float> CannotMove(int variant) {
    std::vector<float> out;
    double base = variant % 2 ? 196.0 : 175.0;
    AddPluck(out, 0, base, 0.09, 0.7f, 30);
    AddPluck(out, 0.1, base * 0.84, 0.12, 0.7f, 25);
    Normalise(out, 0.45f);
    return out;
}

std::vector<float> NoMove() {
    std::vector<float> out;
    AddPluck(out, 0, 110, 0.12, 0.8f, 35);
    AddSwish(out, 0, 0.03, 0.3f, 0.1, 91);
    Normalise(out, 0.5f);
    return out;
}

std::vector<float> HintChime() {
    std::vector<float> out;
    AddPluck(out, 0, Note(15), 0.35, 0.5f, 8);        // C6
    AddPluck(out, 0.09, Note(22), 0.45, 0.45f, 7);    // G6
    Normalise(out, 0.4f);
    return out;
}

std::vector<float> WinFanfare(int variant) {
    std::vector<float> out;
    int shift = variant % 2 ? 2 : 0;
    const int arpeggio[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) AddPluck(out, 0.12 * i, Note(arpeggio[i] + shift), 0.5, 0.6f, 4);
    for (int semis : {3, 7, 10, 15, 19}) AddPluck(out, 0.55, Note(semis + shift), 1.4, 0.35f, 2.2);
    Normalise(out, 0.6f);
    return out;
}

}  // namespace solitaire::sound::synth
