// Sound bank synthesis: small additive/subtractive voices rendered into float tracks, then
// normalised to a fixed peak (effects 0.8, music 0.35 of full scale) so nothing clips at gain 1.
// Invariants: no clock- or address-derived randomness (noise uses a fixed seed), and looping
// tracks wrap note tails around to the start so the loop point is seamless.
#include "assets/sounds/sound_bank.h"

#include <map>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace tf {
namespace {

// Renders every sound from sine tones and filtered noise. A recipe function makes a Track, voices
// add themselves into it through a Cursor shaped by an Envelope, and Finish scales the sum and
// converts it to 16-bit samples. Songs go the same way, with RenderSong turning chords and melody
// into voices. GameSoundList ties each name to its recipe; the functions after it build the whole
// bank or one sound on request, each keeping its own cache.
constexpr double kPi = 3.14159265358979323846;
constexpr int kSfxRate = 44100;
// Music is soft, low-register material; half rate keeps the loops small and quick to build.
constexpr int kMusicRate = 22050;
constexpr float kSfxPeak = 0.8f;
constexpr float kMusicPeak = 0.35f;

// Table sine: std::sin per sample per partial is the bulk of build time otherwise.
constexpr int kTableSize = 4096;
// Holds one entry more than a cycle needs: SinPhase reads the entry after its index, and for index
// 4095 that is entry 4096. The table is filled on the first call and shared by all tones.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

// Oscillator phase is a 32-bit fraction of a cycle: it wraps by itself, and so does
// phase * k for the k-th harmonic.
constexpr double kPhaseUnit = 4294967296.0;  // 2^32
constexpr int kTableBits = 12;
static_assert(kTableSize == 1 << kTableBits);

// The top 12 bits of the phase pick a table entry and the low 20 bits blend towards the next one.
// A quarter cycle, 0x40000000, gives index 1024 and fraction 0, so the result is 1.
float SinPhase(const float* table, std::uint32_t phase) {
    const std::uint32_t i = phase >> (32 - kTableBits);
    const float fr = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) * (1.0f / (1u << (32 - kTableBits)));
    return table[i] + fr * (table[i + 1] - table[i]);
}

// Converts cycles per sample to a phase increment: 440 Hz at 44100 gives 42852281. Going through
// 64 bits lets whole cycles drop off in the narrowing, where a direct conversion of a value of 1
// or more would be undefined. The argument must not be negative.
std::uint32_t PhaseStep(double cyclesPerSample) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(cyclesPerSample * kPhaseUnit));
}

// Equal temperament with note 69 at 440 Hz; 12 steps double the frequency. Fractions are allowed,
// and CasualLose glides to note 63.4.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Fixed-seed xorshift: noise must come out identical on every run and platform.
class Noise {
public:
    // A state of zero would stay zero through the shifts and xors, so seed 0 is replaced by 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dropping 8 bits leaves 24, which a float holds exactly. Dividing by 2^23 gives 0 up to
        // just under 2, and the subtraction centres it.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
    float Uniform(float lo, float hi) { return lo + (Next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint32_t state_;
};

// A mono mixing buffer of fixed length. Samples are unbounded floats here, so voices may sum past
// 1; Finish brings them into range.
class Track {
public:
    Track(int rate, double seconds, bool wrap)
        : rate_(rate), wrap_(wrap), data_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f) {}
    int Rate() const { return rate_; }
    std::vector<float>& Data() { return data_; }

    // Writes consecutive samples from `first`; a looping track wraps its tail around to the start.
    class Cursor {
    public:
        // `first` must not be negative. In a looping track a start beyond the end is folded back
        // by the remainder; otherwise it is done at once, as is any cursor on an empty track. The
        // cursor refers to the track's buffer, so the track must outlive it.
        Cursor(Track& track, std::int64_t first) : data_(track.data_), wrap_(track.wrap_) {
            const auto n = static_cast<std::int64_t>(data_.size());
            if (n == 0 || (!wrap_ && first >= n)) {
                done_ = true;
                return;
            }
            index_ = static_cast<std::size_t>(wrap_ ? first % n : first);
        }
        bool Done() const { return done_; }
        // Adds rather than overwrites, which is how voices mix. Check Done() before each call:
        // after the last sample of a non-looping track the index is back at 0, and another Put
        // would land on the start of the sound.
        void Put(float value) {
            data_[index_] += value;
            if (++index_ == data_.size()) {
                index_ = 0;
                done_ = !wrap_;
            }
        }

    private:
        std::vector<float>& data_;
        bool wrap_;
        bool done_ = false;
        std::size_t index_ = 0;
    };

private:
    int rate_;
    bool wrap_;
    std::vector<float> data_;
};

// Attack ramp, optional exponential decay and release fade, advanced one sample at a time.
class Envelope {
public:
    // Times in seconds become whole sample counts, rounded down. The decay step is a per-sample
    // factor: after one second the level has fallen by e^-decay, and a decay of 0 gives a factor
    // of 1, so the level holds.
    Envelope(double rate, double length, double amp, double attack, double decay, double release)
        : amp_(amp), decayStep_(std::exp(-decay / rate)),
          attackN_(static_cast<std::int64_t>(attack * rate)),
          releaseN_(static_cast<std::int64_t>(release * rate)),
          count_(static_cast<std::int64_t>(length * rate)) {}
    std::int64_t Count() const { return count_; }
    // Call once per sample with i rising from 0, since the decay is a running product that does
    // not look at i. Skipping or repeating a call would shift the decay against the ramps.
    double At(std::int64_t i) {
        double env = amp_ * decay_;
        decay_ *= decayStep_;
        // The comparison also guards the division: with an attack of zero samples no i is below
        // it. The release below works the same way, and where both ramps overlap their factors
        // multiply.
        if (i < attackN_) env *= static_cast<double>(i) / static_cast<double>(attackN_);
        const std::int64_t left = count_ - i;
        if (left < releaseN_) env *= static_cast<double>(left) / static_cast<double>(releaseN_);
        return env;
    }

private:
    double amp_;
    double decayStep_;
    double decay_ = 1;
    std::int64_t attackN_, releaseN_, count_;
};

// The recipes fill this with designated initializers, which must name fields in declaration order,
// so reordering these fields breaks the calls. The same holds for Hiss.
struct Tone {
    double start = 0;        // seconds
    double length = 0.1;     // seconds, release included
    double freq = 440;
    double freqEnd = 0;      // exponential glide target over the length; 0 = steady
    double amp = 0.5;
    double attack = 0.005;   // linear rise
    double decay = 0;        // exponential decay rate per second; 0 = sustain
    double release = 0.02;   // linear fade over the tail
    // Gains of the partials at 1, 2, 3 and 4 times the frequency; a zero leaves that partial out.
    std::array<float, 4> harmonics{1, 0, 0, 0};
    double vibratoHz = 0;
    double vibratoSemitones = 0;
};

// Adds one voice by stepping a single phase and reading every partial from a multiple of it. Since
// `count` covers the release, the fade ends with the tone and does not lengthen it.
void AddTone(Track& track, const Tone& tone) {
    const double rate = track.Rate();
    const float* table = SineTable().data();
    Envelope envelope(rate, tone.length, tone.amp, tone.attack, tone.decay, tone.release);
    Track::Cursor out(track, std::lround(tone.start * rate));
    const std::int64_t count = envelope.Count();
    // Per-sample multipliers instead of exp() per sample: the bank must build in a blink.
    const double glideStep = tone.freqEnd > 0 ? std::pow(tone.freqEnd / tone.freq, 1.0 / static_cast<double>(count)) : 1.0;
    // Peak deviation as a frequency ratio: 0.12 semitones gives 2^0.01 - 1, about 0.007, so the
    // pitch swings by some 0.7 percent.
    const double vibDepth = std::exp2(tone.vibratoSemitones / 12.0) - 1.0;
    const std::uint32_t vibStep = PhaseStep(tone.vibratoHz / rate);
    std::array<float, 4> gains{};
    std::array<std::uint32_t, 4> mult{};
    int partials = 0;
    // Packs the non-zero harmonics to the front so the sample loop does no work for silent ones.
    // kSoftTri becomes two partials, gains 1 and 0.11 with multipliers 1 and 3.
    for (int h = 0; h < 4; ++h)
        if (tone.harmonics[h] != 0) {
            gains[partials] = tone.harmonics[h];
            mult[partials] = static_cast<std::uint32_t>(h + 1);
            ++partials;
        }
    std::uint32_t phase = 0;
    std::uint32_t vibPhase = 0;
    double step = tone.freq / rate;
    const bool steady = glideStep == 1.0 && vibStep == 0;  // the common case: no per-sample pitch maths
    const std::uint32_t steadyStep = PhaseStep(step);
    // A tone that runs past the end of a non-looping track is cut there, without its release. In a
    // looping track Done() stays false and `count` ends the loop.
    for (std::int64_t i = 0; i < count && !out.Done(); ++i) {
        float v = 0;
        for (int h = 0; h < partials; ++h) v += gains[h] * SinPhase(table, phase * mult[h]);
        out.Put(static_cast<float>(envelope.At(i)) * v);
        if (steady) {
            phase += steadyStep;
            continue;
        }
        // Vibrato bends a copy of the step. Applying it to `step` itself would compound from
        // sample to sample and pull the glide off its target.
        double s = step;
        if (vibStep) {
            s *= 1.0 + vibDepth * SinPhase(table, vibPhase);
            vibPhase += vibStep;
        }
        phase += PhaseStep(s);
        // Multiplying by a constant ratio makes the glide even in pitch rather than in hertz.
        // BubblePop goes from 380 to 1100 Hz over about 5292 samples, a factor near 1.0002 each.
        step *= glideStep;
    }
}

struct Hiss {
    double start = 0;
    double length = 0.05;
    double amp = 0.5;
    double attack = 0.001;
    double decay = 0;
    double release = 0.01;
    double cutoff = 2000;     // Hz, state-variable filter centre
    double cutoffEnd = 0;     // exponential sweep target; 0 = steady
    // Acts as damping in the filter loop, so a smaller value gives a narrower, more ringing band.
    double resonance = 1.0;   // 1/Q
    bool bandpass = true;     // else lowpass
    std::uint32_t seed = 1;
};

// Adds a burst of noise run through a two-state filter, using the same envelope and cursor scheme
// as AddTone. The same seed and settings give the same burst.
void AddHiss(Track& track, const Hiss& hiss) {
    const double rate = track.Rate();
    Envelope envelope(rate, hiss.length, hiss.amp, hiss.attack, hiss.decay, hiss.release);
    Track::Cursor out(track, std::lround(hiss.start * rate));
    const std::int64_t count = envelope.Count();
    const double sweepStep = hiss.cutoffEnd > 0 ? std::pow(hiss.cutoffEnd / hiss.cutoff, 1.0 / static_cast<double>(count)) : 1.0;
    Noise noise(hiss.seed);
    double low = 0, band = 0;
    double fc = hiss.cutoff;
    // Set on the first pass, since i = 0 meets the refresh test, and then every 32 samples. The
    // cutoff is held to a sixth of the rate, where the coefficient reaches 2 sin(30°) = 1, to keep
    // the filter stable. That limit is 7350 Hz for effects and 3675 Hz for music, so the shaker's
    // 5000 is lowered to 3675.
    double f = 0;
    for (std::int64_t i = 0; i < count && !out.Done(); ++i) {
        // Chamberlin state-variable filter; its coefficient changes slowly, so refresh it sparsely.
        if ((i & 31) == 0) f = 2.0 * std::sin(kPi * std::min(fc, rate / 6.0) / rate);
        const double in = noise.Next();
        // The order of these updates is part of the filter: `low` takes the previous `band`,
        // `high` takes the new `low`, and `band` then takes the new `high`.
        low += f * band;
        const double high = in - low - hiss.resonance * band;
        band += f * high;
        out.Put(static_cast<float>(envelope.At(i) * (hiss.bandpass ? band : low)));
        // The sweep advances on each sample even though the coefficient is refreshed less often,
        // so it arrives at cutoffEnd over the full length.
        fc *= sweepStep;
    }
}

// Scales so that the loudest sample sits at `peak`: a track reaching 1.6 with peak 0.8 is halved,
// and its top sample becomes 26214. Amplitudes in a recipe therefore set the balance between its
// voices, not the final loudness. A silent track gets scale 0, which avoids dividing by zero.
SoundData Finish(std::string name, std::string bus, bool loop, Track& track, float peak) {
    float maxAbs = 0;
    for (float v : track.Data()) maxAbs = std::max(maxAbs, std::abs(v));
    const float scale = maxAbs > 0 ? peak / maxAbs : 0.0f;
    SoundData out{std::move(name), std::move(bus), loop, track.Rate(), {}};
    out.samples.reserve(track.Data().size());
    for (float v : track.Data())
        out.samples.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767.0f)));
    return out;
}

// Shared timbres, given as the harmonic gains that Tone takes.
constexpr std::array<float, 4> kBell{1, 0.3f, 0.1f, 0};
constexpr std::array<float, 4> kBrass{1, 0.55f, 0.35f, 0.2f};
constexpr std::array<float, 4> kSoftTri{1, 0, 0.11f, 0};

// Arpeggio helper for the jingles: notes at fixed spacing, each ringing to `end`.
void Arpeggio(Track& track, std::initializer_list<double> notes, double start, double step, double end,
              std::array<float, 4> timbre, double decay, double amp) {
    double t = start;
    for (double n : notes) {
        // Later notes get shorter lengths, so they all stop together at `end`. In GoodAudio the
        // starts 0, 0.09, 0.18 and 0.27 give lengths 0.6, 0.51, 0.42 and 0.33. A note due at `end`
        // or later has no samples and is silent.
        AddTone(track, {.start = t, .length = end - t, .freq = Midi(n), .amp = amp, .attack = 0.004,
                        .decay = decay, .release = 0.08, .harmonics = timbre});
        t += step;
    }
}

SoundData BubbleClick() {
    Track tr(kSfxRate, 0.04, false);
    AddTone(tr, {.length = 0.04, .freq = 2400, .amp = 0.7, .attack = 0.0005, .decay = 130, .release = 0.006,
                 .harmonics = {1, 0, 0.3f, 0}});
    AddTone(tr, {.length = 0.04, .freq = 900, .amp = 0.4, .attack = 0.0005, .decay = 90, .release = 0.006});
    // The default release of 0.01 s is longer than this burst, so the fade covers all of it and
    // starts at about 0.8 (352 of 441 samples).
    AddHiss(tr, {.length = 0.008, .amp = 1.2, .cutoff = 5000, .resonance = 0.7, .seed = 11});
    return Finish("Bubble click", "SFX", false, tr, kSfxPeak);
}

SoundData BubblePop() {
    // Rising glide reads as a bubble; the body is nearly a pure sine so pitching it up stays sweet.
    Track tr(kSfxRate, 0.12, false);
    AddTone(tr, {.length = 0.12, .freq = 380, .freqEnd = 1100, .amp = 1.0, .attack = 0.002, .decay = 26,
                 .release = 0.02, .harmonics = {1, 0.15f, 0, 0}});
    AddHiss(tr, {.length = 0.004, .amp = 0.6, .cutoff = 3000, .resonance = 0.8, .seed = 23});
    return Finish("Bubble pop", "SFX", false, tr, kSfxPeak);
}

SoundData BubbleHitGround() {
    Track tr(kSfxRate, 0.15, false);
    AddTone(tr, {.length = 0.15, .freq = 150, .freqEnd = 55, .amp = 1.0, .attack = 0.002, .decay = 22,
                 .release = 0.03, .harmonics = {1, 0.3f, 0, 0}});
    // Lowpass rather than bandpass keeps the rumble below 400 Hz, under the falling tone.
    AddHiss(tr, {.length = 0.06, .amp = 1.5, .decay = 40, .release = 0.02, .cutoff = 400, .resonance = 1.0,
                 .bandpass = false, .seed = 37});
    return Finish("Bubble hit ground", "SFX", false, tr, kSfxPeak);
}

// The tick is at 0 and the tock at 0.5 in a loop of exactly 1 second, so the gap across the loop
// point equals the one inside it. Changing the track length alone would make the beat uneven.
SoundData TickTock() {
    Track tr(kSfxRate, 1.0, true);
    AddTone(tr, {.start = 0.0, .length = 0.035, .freq = 3200, .amp = 0.6, .attack = 0.0003, .decay = 220,
                 .release = 0.005});
    AddHiss(tr, {.start = 0.0, .length = 0.012, .amp = 1.0, .cutoff = 4000, .resonance = 0.4, .seed = 41});
    AddTone(tr, {.start = 0.5, .length = 0.045, .freq = 1900, .amp = 0.6, .attack = 0.0003, .decay = 180,
                 .release = 0.005});
    AddTone(tr, {.start = 0.5, .length = 0.045, .freq = 700, .amp = 0.5, .attack = 0.0003, .decay = 80,
                 .release = 0.005});
    AddHiss(tr, {.start = 0.5, .length = 0.012, .amp = 0.8, .cutoff = 2200, .resonance = 0.4, .seed = 43});
    return Finish("tick_tock", "SFX", true, tr, kSfxPeak);
}

SoundData GoodAudio() {
    Track tr(kSfxRate, 0.6, false);
    Arpeggio(tr, {72, 76, 79, 84}, 0.0, 0.09, 0.6, kBell, 6, 0.5);
    return Finish("Good audio", "SFX", false, tr, kSfxPeak);
}

SoundData ClearAudio() {
    Track tr(kSfxRate, 1.0, false);
    Arpeggio(tr, {79, 84, 88, 91}, 0.0, 0.06, 1.0, kBell, 4, 0.45);
    for (double n : {72.0, 76.0, 79.0})
        AddTone(tr, {.start = 0.05, .length = 0.95, .freq = Midi(n), .amp = 0.18, .attack = 0.03, .decay = 2.5,
                     .release = 0.2, .harmonics = kSoftTri});
    // Each ping draws its start and then its pitch from one generator, so changing the order or
    // number of draws changes the pings that follow. The latest start, 0.75, plus 0.2 still ends
    // inside the 1 second track.
    Noise rng(97);  // sparkles: scattered short high pings
    for (int i = 0; i < 14; ++i) {
        const double start = rng.Uniform(0.1f, 0.75f);
        AddTone(tr, {.start = start, .length = 0.2, .freq = rng.Uniform(2500, 5200), .amp = 0.12,
                     .attack = 0.001, .decay = 30, .release = 0.02});
    }
    return Finish("Clear audio", "SFX", false, tr, kSfxPeak);
}

SoundData FanfareWin() {
    Track tr(kSfxRate, 2.0, false);
    struct N { double t, len, note; };
    // Short notes that do not overlap; the last ends at 0.86 + 0.14 = 1.0, where the held note and
    // its chord come in.
    for (N n : {N{0.00, 0.12, 72}, N{0.13, 0.12, 72}, N{0.26, 0.12, 72}, N{0.40, 0.45, 79}, N{0.86, 0.14, 76}})
        AddTone(tr, {.start = n.t, .length = n.len, .freq = Midi(n.note), .amp = 0.45, .attack = 0.015,
                     .release = 0.04, .harmonics = kBrass});
    AddTone(tr, {.start = 1.0, .length = 1.0, .freq = Midi(79), .amp = 0.45, .attack = 0.02, .decay = 1.2,
                 .release = 0.3, .harmonics = kBrass, .vibratoHz = 5.5, .vibratoSemitones = 0.12});
    for (double n : {60.0, 64.0, 72.0})
        AddTone(tr, {.start = 1.0, .length = 1.0, .freq = Midi(n), .amp = 0.2, .attack = 0.03, .decay = 1.2,
                     .release = 0.3, .harmonics = kBrass});
    return Finish("fanfare win", "SFX", false, tr, kSfxPeak);
}

SoundData CasualLose() {
    // Muted-trumpet "wah": slow attack on each step down, the last one sagging with vibrato.
    Track tr(kSfxRate, 1.5, false);
    const std::array<float, 4> muted{1, 0.6f, 0.3f, 0.15f};
    double t = 0;
    // Notes of 0.3 s every 0.33 s leave a small gap between steps. Three steps reach 0.99, the
    // start written out for the last note, whose 0.51 s then fills the track to 1.5; change these
    // numbers together.
    for (double n : {67.0, 66.0, 65.0}) {
        AddTone(tr, {.start = t, .length = 0.3, .freq = Midi(n), .amp = 0.5, .attack = 0.07, .release = 0.1,
                     .harmonics = muted});
        t += 0.33;
    }
    AddTone(tr, {.start = 0.99, .length = 0.51, .freq = Midi(64), .freqEnd = Midi(63.4), .amp = 0.5,
                 .attack = 0.07, .release = 0.25, .harmonics = muted, .vibratoHz = 6,
                 .vibratoSemitones = 0.3});
    return Finish("casual lose", "SFX", false, tr, kSfxPeak);
}

SoundData StageClear() {
    Track tr(kSfxRate, 1.0, false);
    Arpeggio(tr, {84, 79, 84, 88, 91}, 0.0, 0.1, 1.0, kBell, 3.5, 0.45);
    // The chord enters at 0.4, together with the fifth and highest arpeggio note (4 steps of 0.1).
    for (double n : {72.0, 76.0, 79.0})
        AddTone(tr, {.start = 0.4, .length = 0.6, .freq = Midi(n), .amp = 0.15, .attack = 0.02, .decay = 3,
                     .release = 0.15, .harmonics = kSoftTri});
    return Finish("stageclear_1", "SFX", false, tr, kSfxPeak);
}

SoundData PassSwish() {
    Track tr(kSfxRate, 0.4, false);
    // Attack and release add up to the whole length, so the noise swells for 0.15 s and fades at
    // once, while the filter sweeps upwards throughout.
    AddHiss(tr, {.length = 0.4, .amp = 1.0, .attack = 0.15, .release = 0.25, .cutoff = 400, .cutoffEnd = 3500,
                 .resonance = 0.5, .seed = 59});
    return Finish("pass_2", "SFX", false, tr, kSfxPeak);
}

SoundData GameStart() {
    Track tr(kSfxRate, 0.8, false);
    const std::array<float, 4> bright{1, 0.4f, 0.25f, 0.1f};
    double t = 0;
    // Three notes of 0.1 s back to back end at 0.3, where the two held notes start.
    for (double n : {67.0, 72.0, 76.0}) {
        AddTone(tr, {.start = t, .length = 0.1, .freq = Midi(n), .amp = 0.45, .attack = 0.004, .release = 0.03,
                     .harmonics = bright});
        t += 0.1;
    }
    AddTone(tr, {.start = 0.3, .length = 0.5, .freq = Midi(79), .amp = 0.5, .attack = 0.005, .decay = 4,
                 .release = 0.12, .harmonics = bright});
    AddTone(tr, {.start = 0.3, .length = 0.5, .freq = Midi(84), .amp = 0.2, .attack = 0.005, .decay = 5,
                 .release = 0.12, .harmonics = kBell});
    return Finish("gamestart", "SFX", false, tr, kSfxPeak);
}

// ---- music ----

struct Chord { int root; bool minor; };  // root as a MIDI note around octave 3
// `beat` counts from the start of the song, not of the bar, so bar b begins at beat 4b. `beats` is
// the written length, to which RenderSong adds a short ring.
struct Note { double beat, beats; int midi; };
struct Song {
    const char* name;
    double bpm;
    std::vector<Chord> bars;  // one chord per 4/4 bar
    std::vector<Note> melody;
    bool shaker;
};

// The track is exactly the bars long and wraps, so whatever rings past the last bar is mixed into
// the first. At 96 bpm a beat is 0.625 s and a bar 2.5 s, which makes a four-bar song 10 s. `bpm`
// must be above zero.
SoundData RenderSong(const Song& song) {
    const double beat = 60.0 / song.bpm;
    const double bar = 4 * beat;
    Track tr(kMusicRate, bar * static_cast<double>(song.bars.size()), true);
    for (std::size_t b = 0; b < song.bars.size(); ++b) {
        const Chord c = song.bars[b];
        const double t0 = bar * static_cast<double>(b);
        // Root, third and fifth, an octave above the bass: root 48 in major gives notes 60, 64 and
        // 67, and a minor chord lowers the middle one by a semitone.
        for (int iv : {0, c.minor ? 3 : 4, 7})  // pad, overlapping the next bar slightly for a smooth change
            AddTone(tr, {.start = t0, .length = bar + 0.35, .freq = Midi(c.root + 12 + iv), .amp = 0.1,
                         .attack = 0.25, .release = 0.6, .harmonics = kSoftTri});
        for (int half = 0; half < 2; ++half)  // bass on beats 1 and 3
            AddTone(tr, {.start = t0 + half * 2 * beat, .length = 2 * beat, .freq = Midi(c.root), .amp = 0.28,
                         .attack = 0.01, .decay = 1.6, .release = 0.15, .harmonics = {1, 0.45f, 0, 0}});
        // Shaker hits fall halfway between beats. The seed differs for each hit, 101 to 132 over
        // eight bars, so they do not repeat the same noise.
        if (song.shaker)
            for (int k = 0; k < 4; ++k)
                AddHiss(tr, {.start = t0 + (k + 0.5) * beat, .length = 0.06, .amp = 0.35, .attack = 0.005,
                             .decay = 50, .release = 0.02, .cutoff = 5000, .resonance = 0.6,
                             .seed = static_cast<std::uint32_t>(101 + b * 4 + k)});
    }
    // The extra 0.25 s lets the 0.22 s release fall after the written length, so a melody note
    // keeps sounding until the next begins.
    for (const Note& n : song.melody)
        AddTone(tr, {.start = n.beat * beat, .length = n.beats * beat + 0.25, .freq = Midi(n.midi), .amp = 0.22,
                     .attack = 0.012, .decay = 1.8, .release = 0.22, .harmonics = kBell});
    return Finish(song.name, "Bgm", true, tr, kMusicPeak);
}

// I-vi-IV-V in C at an easy walking tempo.
Song TitleSong() {
    // Each melody row is one bar, so four rows cover the four chords. A note placed past beat 16
    // would wrap and sound at the start of the loop.
    return {"casual title loop", 96, {{48, false}, {45, true}, {41, false}, {43, false}},
            {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 83},
             {4, 1, 81}, {5, 1, 79}, {6, 2, 76},
             {8, 1, 77}, {9, 1, 81}, {10, 1, 84}, {11, 1, 81},
             {12, 1.5, 79}, {13.5, 0.5, 77}, {14, 1, 74}, {15, 1, 71}},
            false};
}

// I-IV-vi-V in F, slower and sparser so menus stay calm.
Song MenuSong() {
    return {"casual menu loop", 84, {{41, false}, {46, false}, {50, true}, {48, false}},
            {{0, 2, 77}, {2, 1, 81}, {3, 1, 79},
             {4, 3, 77}, {7, 1, 74},
             {8, 2, 74}, {10, 1, 77}, {11, 1, 81},
             {12, 3, 79}, {15, 1, 76}},
            false};
}

// I-V-vi-IV-I-V-IV-V in G with a livelier eighth-note line for play.
Song PlaySong() {
    // Eight chords make 32 beats, or 16 s at 120 bpm; the melody has one row per bar here too.
    return {"bgm", 120,
            {{43, false}, {50, false}, {52, true}, {48, false}, {43, false}, {50, false}, {48, false}, {50, false}},
            {{0, 1, 79}, {1, 0.5, 81}, {1.5, 0.5, 83}, {2, 1, 86}, {3, 1, 83},
             {4, 1.5, 81}, {5.5, 0.5, 78}, {6, 2, 74},
             {8, 1, 76}, {9, 0.5, 79}, {9.5, 0.5, 83}, {10, 1, 83}, {11, 1, 79},
             {12, 1, 76}, {13, 1, 79}, {14, 2, 72},
             {16, 1, 74}, {17, 0.5, 79}, {17.5, 0.5, 81}, {18, 1, 83}, {19, 1, 86},
             {20, 1.5, 85}, {21.5, 0.5, 81}, {22, 2, 78},
             {24, 1, 76}, {25, 1, 79}, {26, 1, 84}, {27, 1, 83},
             {28, 1, 81}, {29, 1, 78}, {30, 2, 74}},
            true};
}

}  // namespace

// Name, bus and loop flag are written here and again in each recipe's Finish call or Song, so that
// listing needs no synthesis. The two must agree: lookups use the name here, while the built data
// carries the recipe's own. Add a new sound in both places.
const std::vector<SoundEntry>& GameSoundList() {
    static const std::vector<SoundEntry> list = {
        {"Bubble click", "SFX", false, [] { return BubbleClick(); }},
        {"Bubble pop", "SFX", false, [] { return BubblePop(); }},
        {"Bubble hit ground", "SFX", false, [] { return BubbleHitGround(); }},
        {"tick_tock", "SFX", true, [] { return TickTock(); }},
        {"Good audio", "SFX", false, [] { return GoodAudio(); }},
        {"Clear audio", "SFX", false, [] { return ClearAudio(); }},
        {"fanfare win", "SFX", false, [] { return FanfareWin(); }},
        {"casual lose", "SFX", false, [] { return CasualLose(); }},
        {"stageclear_1", "SFX", false, [] { return StageClear(); }},
        {"pass_2", "SFX", false, [] { return PassSwish(); }},
        {"gamestart", "SFX", false, [] { return GameStart(); }},
        {"casual title loop", "Bgm", true, [] { return RenderSong(TitleSong()); }},
        {"casual menu loop", "Bgm", true, [] { return RenderSong(MenuSong()); }},
        {"bgm", "Bgm", true, [] { return RenderSong(PlaySong()); }},
    };
    return list;
}

// Builds in list order, so a sound's index here matches its index in GameSoundList().
std::vector<SoundData> BuildGameSounds() {
    std::vector<SoundData> bank;
    for (const SoundEntry& e : GameSoundList()) bank.push_back(e.build());
    return bank;
}

// Separate from the cache in GameSound(), so a process that uses both synthesizes and stores its
// sounds twice.
const std::vector<SoundData>& GameSounds() {
    static const std::vector<SoundData> bank = BuildGameSounds();
    return bank;
}

// Passes on the names, buses and loop flags without calling any `build`; synthesis happens when
// the callback asks GameSound() for a name.
SoundBankSource LazyGameSounds() {
    std::vector<SoundListing> listing;
    for (const SoundEntry& e : GameSoundList()) listing.push_back({e.name, e.bus, e.loop});
    return SoundBankSource(std::move(listing), [](std::string_view name) { return GameSound(name); });
}

// Map nodes do not move when others are added, so pointers handed out earlier stay valid. The
// transparent comparator lets a string_view be looked up without making a string first.
const SoundData* GameSound(std::string_view name) {
    static std::map<std::string, SoundData, std::less<>> built;
    if (auto it = built.find(name); it != built.end()) return &it->second;
    for (const SoundEntry& e : GameSoundList())
        if (e.name == name) return &built.emplace(e.name, e.build()).first->second;
    // Nothing is stored for an unknown name, so asking again scans the list again.
    return nullptr;
}

}  // namespace tf
