// Synthesised sound effects and the two music loops, written as 16-bit PCM WAV files. Every
// sound starts and ends on a fade (no clicks); the loops wrap their note and echo tails
// around, so the last sample leads into the first without a seam.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ContentCommon.h"

namespace content {
namespace {

// Durations become sample counts through this rate and the WAV header states it too, so changing
// it keeps pitch and length right.
constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;
constexpr float kTau = 2 * kPi;

struct Sound {
    int channels = 1;
    std::vector<float> s;  // interleaved
    size_t Frames() const { return s.size() / size_t(channels); }
};

// Writes the low byte first and drops the bits above 16, so Put32 can split a value into two
// calls.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (; *tag != '\0'; ++tag) b.push_back(uint8_t(*tag));
}

bool WriteWav(const std::string& path, const Sound& snd) {
    std::vector<uint8_t> b;
    uint32_t data = uint32_t(snd.s.size() * 2);
    PutTag(b, "RIFF");
    // The size leaves out the eight bytes of the tag and of this field: 4 for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header make 36, then the samples.
    Put32(b, 36 + data);
    PutTag(b, "WAVEfmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, uint32_t(snd.channels));
    Put32(b, kRate);
    // Bytes per second, then bytes per frame: stereo gives 176400 and 4. Both must agree with the
    // 16-bit depth written below.
    Put32(b, uint32_t(kRate * 2 * snd.channels));
    Put16(b, uint32_t(2 * snd.channels));
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, data);
    for (float v : snd.s) {
        // Clamping comes first because a value above 1 would wrap to a negative sample in the
        // 16-bit cast. Scaling by 32767 maps -1 to -32767, so both signs have the same range.
        int q = int(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        Put16(b, uint32_t(uint16_t(int16_t(q))));
    }
    return WriteFile(path, b);
}

// Scales to a peak and fades both ends (a few milliseconds) so nothing clicks.
void Finish(Sound& snd, float peak = 0.89f, float fadeIn = 0.003f, float fadeOut = 0.02f) {
    float m = 0;
    for (float v : snd.s) m = std::max(m, std::fabs(v));
    // A silent buffer is left as it is, which avoids dividing by zero.
    if (m > 0)
        for (float& v : snd.s) v *= peak / m;
    size_t n = snd.Frames(), fi = size_t(fadeIn * kRate), fo = size_t(fadeOut * kRate);
    for (size_t i = 0; i < n; ++i) {
        float g = 1;
        if (i < fi) g = float(i) / float(fi);
        // Written as a sum because n - fo would wrap round, being unsigned, for a sound shorter
        // than its fade. The last frame gets a gain of 1 / fo, about 0.001 for 20 ms. Where both
        // fades overlap, the smaller gain wins.
        if (i + fo > n) g = std::min(g, float(n - i) / float(fo));
        for (int c = 0; c < snd.channels; ++c) snd.s[i * snd.channels + c] *= g;
    }
}

Sound Mono(float seconds) {
    Sound s;
    s.s.assign(size_t(seconds * kRate), 0.f);
    return s;
}

// Chamberlin state-variable filter: low, band and high outputs.
struct Svf {
    // The state carries over from sample to sample, so each noise or tone being filtered needs its
    // own Svf, called once per sample in time order.
    float low = 0, band = 0;
    // A smaller q means less damping, hence a narrower, more ringing band. The order matters: low
    // moves with the previous band value, and high is then taken from the new low.
    float Band(float in, float freq, float q) {
        // Capping freq at a sixth of the rate, 7350 Hz, holds f at 2 * sin(pi / 6) = 1 or less,
        // which keeps the feedback stable at high cutoffs.
        float f = 2 * std::sin(kPi * std::min(freq, kRate / 6.0f) / kRate);
        low += f * band;
        float high = in - low - q * band;
        band += f * high;
        return band;
    }
    // Runs a full filter step through Band, so calling both methods for the same sample would
    // advance the state twice.
    float Low(float in, float freq, float q) {
        Band(in, freq, q);
        return low;
    }
};

// A straight rise to 1, then an exponential fall to about 0.37 once `decay` seconds have passed
// after the attack. With 0.004 and 0.06, t = 0.002 gives 0.5 and t = 0.064 gives 0.37. Negative
// times give 0, which lets Bell be asked for notes that have not begun.
float Env(float t, float attack, float decay) {
    if (t < 0) return 0;
    return (t < attack ? t / attack : 1.0f) * std::exp(-std::max(0.0f, t - attack) / decay);
}

// Band-limited sawtooth (polyBLEP).
struct Saw {
    float phase = 0;
    float Next(float freq) {
        float dt = freq / kRate;
        phase += dt;
        // One subtraction is enough as long as freq stays below the sample rate.
        if (phase >= 1) phase -= 1;
        float v = 2 * phase - 1;
        // Rounds off the jump where the phase wraps. Just after it the correction runs from -1 to
        // 0, just before it from 0 to 1; subtracted from a raw saw of -1 or 1, both sides meet at
        // 0. Without it the hard step would alias into harsh tones.
        auto blep = [dt](float t) {
            if (t < dt) {
                t /= dt;
                return t + t - t * t - 1;
            }
            if (t > 1 - dt) {
                t = (t - 1) / dt;
                return t * t + t + t + 1;
            }
            return 0.0f;
        };
        return v - blep(phase);
    }
};

Sound Jump() {
    Sound s = Mono(0.26f);
    Rng rng(1);
    Svf f;
    float ph = 0;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float freq = 240 + 520 * (1 - std::exp(-t / 0.05f));
        // The phase is summed step by step so that the pitch at each moment is exactly freq, here
        // gliding from 240 towards 760 Hz.
        ph += kTau * freq / kRate;
        float tone = std::sin(ph) * Env(t, 0.004f, 0.06f);
        float air = f.Band(rng.Range(-1, 1), 900 + 3000 * t / 0.26f, 0.7f) * Env(t, 0.02f, 0.08f);
        s.s[i] = 0.6f * tone + 0.7f * air;
    }
    Finish(s);
    return s;
}

Sound Land() {
    Sound s = Mono(0.24f);
    Rng rng(2);
    Svf f;
    float ph = 0;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        // A drop from 135 towards 45 Hz gives the weight of the impact, while the short low-passed
        // noise below gives its surface.
        float freq = 45 + 90 * std::exp(-t / 0.03f);
        ph += kTau * freq / kRate;
        float body = std::sin(ph) * Env(t, 0.002f, 0.07f);
        float grit = f.Low(rng.Range(-1, 1), 700, 0.8f) * Env(t, 0.001f, 0.035f);
        s.s[i] = body + 0.8f * grit;
    }
    Finish(s);
    return s;
}

// The wire reeling back: a falling zip with ratchet ticks.
Sound WindWire() {
    Sound s = Mono(0.5f);
    Rng rng(3);
    Svf f;
    // `next` is the time of the coming tick and `rate` the ticks per second, which falls by 7% at
    // each tick, so the gaps widen: 16.7 ms, 17.9 ms and so on.
    float next = 0, rate = 60;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float zip = f.Band(rng.Range(-1, 1), 4200 * std::exp(-t / 0.2f) + 600, 0.35f) * Env(t, 0.01f, 0.16f);
        float tick = 0;
        if (t >= next) {
            next += 1.0f / rate;
            rate *= 0.93f;
        }
        // Time since the latest tick. `rate` has already been lowered for the following gap, so
        // dividing by 0.93 recovers the one that set `next`. After the first tick next is 1/60 and
        // rate 55.8, which puts that tick at 0.
        float since = t - (next - 1.0f / (rate / 0.93f));
        tick = std::sin(kTau * 2600 * since) * std::exp(-since / 0.002f) * Env(t, 0.005f, 0.25f);
        s.s[i] = 0.8f * zip + 0.35f * tick;
    }
    Finish(s, 0.89f, 0.003f, 0.05f);
    return s;
}

// Shot and pull: a snap, then the reel's whirr for as long as the pull usually lasts.
Sound ShotWire() {
    Sound s = Mono(1.3f);
    Rng rng(4);
    // Two filters, because the snap and the whirr run at the same time and must not share state.
    Svf f, g;
    Saw saw;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float snap = f.Band(rng.Range(-1, 1), 5000 - 3000 * std::min(t / 0.08f, 1.0f), 0.4f) * Env(t, 0.001f, 0.05f);
        float whirrF = 95 + 30 * std::min(t / 0.6f, 1.0f);
        // The 31 Hz wobble moves the level between 0.2 and 1, which turns a steady saw into the
        // flutter of a reel.
        float whirr = g.Band(saw.Next(whirrF), 900, 0.6f) * (0.6f + 0.4f * std::sin(kTau * 31 * t));
        float swell = std::min(t / 0.12f, 1.0f);
        s.s[i] = 1.0f * snap + 0.45f * whirr * swell;
    }
    Finish(s, 0.89f, 0.002f, 0.15f);
    return s;
}

// Boots scraping down a ramp; long enough to restart without a gap being heard.
Sound Sliding() {
    Sound s = Mono(1.6f);
    Rng rng(5);
    Svf a, b;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        // One noise sample feeds both filters, so the bright and the dull scrape move together as
        // one surface. The two wobble sines can shift the upper centre between 1140 and 2660 Hz.
        float n = rng.Range(-1, 1);
        float wobble = 1 + 0.25f * std::sin(kTau * 5.3f * t) + 0.15f * std::sin(kTau * 11.7f * t + 1);
        float scrape = a.Band(n, 1900 * wobble, 0.5f) + 0.6f * b.Band(n, 520, 0.9f);
        s.s[i] = scrape * (0.8f + 0.2f * std::sin(kTau * 3.1f * t));
    }
    Finish(s, 0.8f, 0.04f, 0.12f);
    return s;
}

Sound Swing() {
    Sound s = Mono(0.36f);
    Rng rng(6);
    Svf f;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float x = t / 0.36f;
        float centre = 500 + 2600 * std::sin(kPi * std::min(x * 1.2f, 1.0f));
        // The min holds the sine at its zero once x passes 1 / 1.15, about 0.87. Without it the
        // sine would turn negative and its square would make a second, small swell at the end.
        float amp = std::sin(kPi * std::min(x * 1.15f, 1.0f));
        s.s[i] = f.Band(rng.Range(-1, 1), centre, 0.45f) * amp * amp;
    }
    Finish(s, 0.89f, 0.005f, 0.04f);
    return s;
}

// A bell-like sum of inharmonic partials.
float Partials(float t, const std::vector<std::pair<float, float>>& p, float decay) {
    float v = 0;
    for (size_t k = 0; k < p.size(); ++k)
        v += p[k].second * std::sin(kTau * p[k].first * t) * std::exp(-t / (decay / (1 + 0.5f * float(k))));
    return v;
}

Sound Slash() {
    Sound s = Mono(0.5f);
    Rng rng(7);
    Svf f;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float cut = f.Band(rng.Range(-1, 1), 3500, 0.3f) * Env(t, 0.001f, 0.04f);
        float ring = Partials(t, {{1870, 0.6f}, {2990, 0.4f}, {4170, 0.3f}, {5230, 0.15f}}, 0.22f);
        // Here the falling frequency is multiplied by t instead of being summed, so the heard
        // pitch drops faster than the formula suggests: from 150 Hz it reaches 70 by 0.02 s, dips
        // a little below and settles back.
        float thud = std::sin(kTau * (70 + 80 * std::exp(-t / 0.02f)) * t) * Env(t, 0.001f, 0.05f);
        // The envelope on the ring is there for its 2 ms attack; its one-second decay is slow
        // beside that of Partials.
        s.s[i] = 0.9f * cut + 0.45f * ring * Env(t, 0.002f, 1.0f) + 0.7f * thud;
    }
    Finish(s, 0.89f, 0.001f, 0.05f);
    return s;
}

Sound AnchorHit() {
    Sound s = Mono(0.32f);
    Rng rng(8);
    Svf f;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float click = f.Band(rng.Range(-1, 1), 2500, 0.5f) * Env(t, 0.0005f, 0.01f);
        float clank = Partials(t, {{520, 0.7f}, {1315, 0.5f}, {2240, 0.35f}, {3370, 0.2f}}, 0.09f);
        s.s[i] = click + 0.6f * clank * Env(t, 0.001f, 1.0f);
    }
    Finish(s, 0.89f, 0.001f, 0.04f);
    return s;
}

// Enemy shot (played in 3D, so mono): a falling energy bolt.
Sound EnemyBullet() {
    Sound s = Mono(0.5f);
    Rng rng(9);
    Svf f;
    Saw saw;
    float ph = 0;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float freq = 280 + 1300 * std::exp(-t / 0.07f);
        ph += kTau * freq / kRate;
        // Modulating the phase at half the tone's own pitch adds partials below and around it that
        // follow the fall from 1580 to 280 Hz.
        float tone = std::sin(ph + 2.5f * std::sin(ph * 0.5f));
        float buzz = f.Low(saw.Next(freq * 0.5f), 2200, 0.9f);
        float hiss = rng.Range(-1, 1) * Env(t, 0.001f, 0.02f);
        s.s[i] = (0.6f * tone + 0.35f * buzz) * Env(t, 0.002f, 0.14f) + 0.3f * hiss;
    }
    Finish(s, 0.89f, 0.001f, 0.05f);
    return s;
}

// Enemy charge (3D, mono): a rising hum over the glow's life, about 1.1 seconds.
Sound EnemyCharge() {
    Sound s = Mono(1.15f);
    float ph1 = 0, ph2 = 0, ph3 = 0;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float x = t / 1.15f;
        float freq = 180 + 620 * x * x;
        // Vibrato grows from 1% to 5% in depth and speeds up as x nears 1, so the hum sounds less
        // stable just before the shot.
        float vib = 1 + 0.01f * (1 + 4 * x) * std::sin(kTau * (6 + 10 * x) * t);
        ph1 += kTau * freq * vib / kRate;
        ph2 += kTau * freq * 1.5f * vib / kRate;
        ph3 += kTau * freq * 4.02f / kRate;
        float amp = 0.25f + 0.75f * x;
        s.s[i] = amp * (0.6f * std::sin(ph1) + 0.3f * std::sin(ph2) + 0.12f * x * std::sin(ph3));
    }
    Finish(s, 0.89f, 0.03f, 0.08f);
    return s;
}

Sound SystemDown() {
    Sound s = Mono(1.7f);
    Rng rng(10);
    Svf f, g;
    Saw a, b, c;
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        float drop = std::exp(-t / 0.45f);
        // Falls from 440 Hz towards 55, three octaves. The filter cutoff follows the same curve,
        // so the chord darkens as it sinks.
        float base = 55 + 385 * drop;
        float chord = a.Next(base) + b.Next(base * 1.2f) + c.Next(base * 1.5f);
        float tone = f.Low(chord, 300 + 3500 * drop, 0.7f);
        // The comparison counts as 0 or 1 and gates the noise 17 times a second, open for about
        // 40% of the cycle, which breaks it into crackle.
        float staticN = g.Band(rng.Range(-1, 1), 3000, 0.5f) * (0.3f + 0.7f * drop) * (std::sin(kTau * 17 * t) > 0.3f);
        s.s[i] = (0.5f * tone + 0.25f * staticN) * Env(t, 0.005f, 0.7f);
    }
    Finish(s, 0.89f, 0.003f, 0.2f);
    return s;
}

// Times before the note give 0 through Env, whose long decay otherwise leaves the fading to
// Partials.
float Bell(float t, float freq) {
    return Partials(t, {{freq, 0.7f}, {freq * 2.0f, 0.25f}, {freq * 3.01f, 0.12f}, {freq * 4.2f, 0.06f}}, 0.7f) *
           Env(t, 0.002f, 10.0f);
}

Sound GameClear() {
    Sound s = Mono(2.8f);
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate, v = 0;
        // Notes enter 0.11 s apart, at 0, 0.11, 0.22 and 0.33 s. The sum may go past 1, as Finish
        // scales it down afterwards.
        for (int k = 0; k < 4; ++k) v += Bell(t - 0.11f * float(k), notes[k]);
        // The closing chord.
        for (float f : {523.25f, 659.26f, 783.99f, 1046.5f, 1318.5f}) v += 0.5f * Bell(t - 0.6f, f);
        s.s[i] = v;
    }
    Finish(s, 0.85f, 0.002f, 0.4f);
    return s;
}

Sound Click() {
    Sound s = Mono(0.08f);
    for (size_t i = 0; i < s.s.size(); ++i) {
        float t = float(i) / kRate;
        s.s[i] = std::sin(kTau * 1750 * t) * Env(t, 0.0008f, 0.012f) + 0.4f * std::sin(kTau * 3900 * t) * Env(t, 0.0005f, 0.004f);
    }
    Finish(s, 0.8f, 0.0008f, 0.02f);
    return s;
}

// ---- Music -------------------------------------------------------------------------------

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// A stereo loop: notes are added modulo its length, so every tail wraps to the start.
struct Loop {
    // Must stay declared ahead of l and r: members are initialised in declaration order and both
    // vectors take their size from it. It must also be above zero, since Add divides by it.
    size_t frames;
    std::vector<float> l, r;
    explicit Loop(float seconds) : frames(size_t(seconds * kRate)), l(frames, 0.f), r(frames, 0.f) {}
    // Equal-power panning for pan from -1 (left) to 1 (right): the squares of the two gains add up
    // to 1, so loudness holds across positions. The centre gives 0.71 on both sides; beyond the
    // range a square root would be of a negative number.
    void Add(size_t i, float v, float pan) {
        size_t k = i % frames;
        l[k] += v * std::sqrt(0.5f * (1 - pan));
        r[k] += v * std::sqrt(0.5f * (1 + pan));
    }
};

// Renders a voice of `len` seconds starting at `start` seconds, wrapped into the loop.
template <typename F>
void Voice(Loop& loop, float start, float len, float pan, F f) {
    size_t s0 = size_t(start * kRate), n = size_t(len * kRate);
    for (size_t i = 0; i < n; ++i) loop.Add(s0 + i, f(float(i) / kRate), pan);
}

// Circular feedback echo: iterating the loop converges to the steady state, so the echo of
// the loop's end is already heard at its start.
void Echo(Loop& loop, float seconds, float feedback, float mix) {
    // The echo is built in wl and wr while the dry loop stays untouched until all passes are done;
    // adding it earlier would feed it in again. On the first pass the opening frames read echo
    // that is still zero. Later passes fill it in, and what is missing shrinks at least by
    // `feedback` a pass: 0.45 to the 12th is below 0.0001. Feedback must stay below 1.
    size_t d = size_t(seconds * kRate) % loop.frames;
    std::vector<float> wl(loop.frames, 0.f), wr(loop.frames, 0.f);
    for (int pass = 0; pass < 12; ++pass)
        for (size_t i = 0; i < loop.frames; ++i) {
            // Adding the length before subtracting the delay keeps the unsigned index from
            // wrapping below zero.
            size_t j = (i + loop.frames - d) % loop.frames;
            // Ping-pong: each side feeds the other.
            wl[i] = loop.r[j] * mix + wr[j] * feedback;
            wr[i] = loop.l[j] * mix + wl[j] * feedback;
        }
    for (size_t i = 0; i < loop.frames; ++i) {
        loop.l[i] += wl[i];
        loop.r[i] += wr[i];
    }
}

// Used in place of Finish for the loops, since fading the ends would break the seam. One gain
// serves both sides, which preserves the stereo balance.
Sound Finalize(Loop& loop, float peak) {
    Sound s;
    s.channels = 2;
    float m = 0;
    for (size_t i = 0; i < loop.frames; ++i) m = std::max({m, std::fabs(loop.l[i]), std::fabs(loop.r[i])});
    float g = m > 0 ? peak / m : 1;
    s.s.resize(loop.frames * 2);
    for (size_t i = 0; i < loop.frames; ++i) {
        // Gentle saturation keeps the peaks round.
        s.s[2 * i] = std::tanh(loop.l[i] * g * 1.1f) / std::tanh(1.1f);
        // Dividing by tanh(1.1) maps full scale back to 1. Levels below that are lifted a little,
        // so a peak of 0.85 comes out near 0.92.
        s.s[2 * i + 1] = std::tanh(loop.r[i] * g * 1.1f) / std::tanh(1.1f);
    }
    return s;
}

// A warm pad chord of detuned saws through a slowly opening low-pass.
void Pad(Loop& loop, float start, float len, const std::vector<float>& notes, float gain) {
    int k = 0;
    for (float n : notes) {
        for (float det : {-0.07f, 0.07f}) {
            Saw saw;
            Svf f;
            float pan = det > 0 ? 0.5f : -0.5f;
            float freq = Midi(n + det);
            ++k;
            // The oscillator and filter are captured by reference and must keep their state
            // between samples; this works because Voice finishes before they go out of scope.
            Voice(loop, start, len + 2.0f, pan, [&, freq, len](float t) {
                float a = std::min(t / 0.6f, 1.0f) * (t > len ? std::exp(-(t - len) / 0.35f) : 1.0f);
                float cutoff = 500 + 700 * std::sin(kPi * std::min(t / (len + 2.0f), 1.0f));
                return gain * a * f.Low(saw.Next(freq), cutoff, 0.9f);
            });
        }
    }
}

Sound TitleMusic() {
    const float bpm = 80, beat = 60 / bpm;
    Loop loop(32 * beat);  // 8 bars
    // Am - F - C - G, two bars each.
    const std::vector<std::vector<float>> chords = {{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 55, 60, 64}, {55, 59, 62, 67}};
    for (int c = 0; c < 4; ++c) {
        Pad(loop, float(c) * 8 * beat, 8 * beat, chords[c], 0.05f);
        // Sub bass on the root.
        float root = Midi(chords[c][0] - 12);
        Voice(loop, float(c) * 8 * beat, 8 * beat + 0.8f, 0, [root, beat](float t) {
            float a = std::min(t / 0.3f, 1.0f) * (t > 8 * beat ? std::exp(-(t - 8 * beat) / 0.15f) : 1.0f);
            return 0.16f * a * std::sin(kTau * root * t);
        });
        // A slow bell arpeggio, eighth notes.
        const int pattern[8] = {0, 2, 1, 3, 2, 1, 3, 2};
        for (int e = 0; e < 16; ++e) {
            // Leaves a rest on every fourth eighth note so the arpeggio breathes.
            if (e % 4 == 3) continue;
            float f = Midi(chords[c][pattern[e % 8]] + 12);
            float pan = (e % 2 ? 0.35f : -0.35f);
            // Notes last 1.6 s but start 0.375 s apart, so they overlap. The last one starts at
            // 23.25 s of the 24 s loop and rings on for 0.85 s at the beginning.
            Voice(loop, (float(c) * 8 + float(e) * 0.5f) * beat, 1.6f, pan, [f](float t) {
                return 0.05f * Partials(t, {{f, 0.8f}, {f * 2, 0.2f}, {f * 3, 0.05f}}, 0.5f) * std::min(t / 0.003f, 1.0f);
            });
        }
    }
    Echo(loop, 0.75f * beat, 0.45f, 0.35f);
    return Finalize(loop, 0.85f);
}

Sound GameMusic() {
    const float bpm = 128, beat = 60 / bpm;
    Loop loop(32 * beat);  // 8 bars, 15 seconds
    Rng rng(77);
    const std::vector<std::vector<float>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 55, 64}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar) {
        const auto& ch = chords[bar / 2];
        float t0 = float(bar) * 4 * beat;
        // Drums: kick on the beats, snare on 2 and 4, hats on the off-beats.
        for (int b = 0; b < 4; ++b) {
            Voice(loop, t0 + float(b) * beat, 0.35f, 0, [](float t) {
                float f = 48 + 110 * std::exp(-t / 0.03f);
                return 0.55f * std::sin(kTau * f * t) * Env(t, 0.001f, 0.11f);
            });
            if (b % 2 == 1) {
                Svf f;
                // Each hit gets a seed of its own and a fresh filter, so no two snares draw on one
                // running noise stream and no ringing carries over from the hit before.
                Rng n(uint64_t(bar * 8 + b));
                Voice(loop, t0 + float(b) * beat, 0.25f, 0.1f, [&f, &n](float t) {
                    float noise = f.Band(n.Range(-1, 1), 1800, 0.8f);
                    return 0.4f * (noise * Env(t, 0.001f, 0.06f) + 0.4f * std::sin(kTau * 190 * t) * Env(t, 0.001f, 0.04f));
                });
            }
            for (int h = 0; h < 2; ++h) {
                Svf f;
                Rng n(uint64_t(1000 + bar * 16 + b * 2 + h));
                // The hat halfway between beats is the loud one; the one on the beat is kept
                // quieter, under the kick.
                float acc = h == 1 ? 1.0f : 0.45f;
                Voice(loop, t0 + (float(b) + 0.5f * float(h)) * beat, 0.08f, -0.3f, [&f, &n, acc](float t) {
                    return 0.12f * acc * f.Band(n.Range(-1, 1), 8500, 0.6f) * Env(t, 0.0005f, 0.02f);
                });
            }
        }
        // Bass: eighths on the root, a fifth and an octave for motion.
        const float steps[8] = {0, 0, 12, 0, 7, 0, 12, 10};
        for (int e = 0; e < 8; ++e) {
            // Two octaves below the chord: root 57 becomes 33, 55 Hz, and the steps of 12 jump to
            // 110 Hz.
            float f = Midi(ch[0] - 24 + steps[e]);
            Saw saw;
            Svf flt;
            Voice(loop, t0 + float(e) * 0.5f * beat, 0.5f * beat + 0.05f, 0, [f, &saw, &flt, beat](float t) {
                // After half a beat a 10 ms release takes over, and the extra 0.05 s in the voice
                // length lets it fall below 1% before the cut.
                float a = Env(t, 0.003f, 0.18f) * (t > 0.5f * beat ? std::exp(-(t - 0.5f * beat) / 0.01f) : 1.0f);
                return 0.32f * a * flt.Low(saw.Next(f), 300 + 1500 * std::exp(-t / 0.05f), 0.8f);
            });
        }
        // Lead arpeggio in sixteenths, up two octaves, a softer square-ish tone.
        for (int sx = 0; sx < 16; ++sx) {
            // Drops one sixteenth in seven. The gap moves a step earlier with each bar, at 6 and
            // 13 in bar 0 and at 5 and 12 in bar 1, so the bars do not sound alike.
            if ((sx + bar) % 7 == 6) continue;
            // Climbs the chord twice, the second time an octave higher. In bar 0 that is 69, 72,
            // 76, 81, 84, 88, then again from 69.
            float n = ch[size_t(sx % 3)] + 12 + (sx % 6 >= 3 ? 12 : 0);
            float f = Midi(n);
            float pan = (sx % 2 ? 0.4f : -0.4f);
            float vel = 0.6f + 0.4f * rng.Uniform();
            Voice(loop, t0 + float(sx) * 0.25f * beat, 0.25f, pan, [f, vel](float t) {
                float v = std::sin(kTau * f * t) + 0.3f * std::sin(3 * kTau * f * t) + 0.12f * std::sin(5 * kTau * f * t);
                return 0.05f * vel * v * Env(t, 0.002f, 0.07f);
            });
        }
        // Pad under everything.
        if (bar % 2 == 0) Pad(loop, t0, 8 * beat, {ch[0] + 12, ch[1] + 12, ch[2] + 12}, 0.025f);
    }
    Echo(loop, 0.75f * beat, 0.3f, 0.22f);
    return Finalize(loop, 0.85f);
}

}  // namespace

// Renders all the sounds in memory before writing the first. A failed write stops the run and
// returns false, leaving the files already written in place.
bool WriteSounds(const std::string& root) {
    std::string d = root + "/Sound/";
    struct Out {
        const char* name;
        Sound snd;
    };
    std::vector<Out> outs;
    outs.push_back({"Jump.Wav", Jump()});
    outs.push_back({"Land.Wav", Land()});
    outs.push_back({"WindWire.wav", WindWire()});
    outs.push_back({"ShotWire.wav", ShotWire()});
    outs.push_back({"Sliding.Wav", Sliding()});
    outs.push_back({"Swing.Wav", Swing()});
    outs.push_back({"Slash.Wav", Slash()});
    outs.push_back({"AnchorHit.Wav", AnchorHit()});
    outs.push_back({"EnemyBullet.Wav", EnemyBullet()});
    outs.push_back({"EnemyCharge.Wav", EnemyCharge()});
    outs.push_back({"SystemDown.wav", SystemDown()});
    outs.push_back({"GameClear.Wav", GameClear()});
    outs.push_back({"Click.Wav", Click()});
    outs.push_back({"BGM/TitleBGM.Wav", TitleMusic()});
    outs.push_back({"BGM/GameBGM.Wav", GameMusic()});
    for (const Out& o : outs)
        if (!WriteWav(d + o.name, o.snd)) return false;
    return true;
}

}  // namespace content
