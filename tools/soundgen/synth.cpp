/*
 * Synthesizes instruments sample by sample into float buffers, then mixes, treats and saves them
 * as 16-bit mono WAV. An instrument returns a buffer longer than its held time, so that its
 * release can ring out, and mix() adds it to a piece. Finished pieces go through reverb, dcBlock,
 * an optional fadeEdges and normalize before writeWav; normalize comes last because the others
 * change the peak. Instruments that take a Noise& advance the caller's generator, so changing the
 * order of calls changes the sound of later notes.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soundgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float seconds(int i) {
    return float(i) / float(kRate);
}

// Band-limited saw: the naive ramp with its jump smoothed over one sample on either side.
class Saw {
public:
    explicit Saw(float phase = 0) : phase_(phase) {}
    float next(float hz) {
        float dt = hz / float(kRate);
        float v = 2 * phase_ - 1;
        // Both corrections pull the ramp to 0 at the jump: just after it, phase 0 gives -1 + 1 =
        // 0, and just before it, a phase near 1 gives 1 - 1 = 0. The two windows stay apart as
        // long as hz is below half the sample rate.
        if (phase_ < dt) {
            float t = phase_ / dt;
            v -= t + t - t * t - 1;
        } else if (phase_ > 1 - dt) {
            float t = (phase_ - 1) / dt;
            v -= t * t + t + t + 1;
        }
        phase_ += dt;
        // One subtraction is enough while hz stays below the sample rate, and keeping the
        // remainder holds the pitch exact.
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }

private:
    float phase_;
};

// Linear attack, then held, then an exponential release of `release` seconds after `held`.
float arEnvelope(float t, float attack, float held, float release) {
    // An attack of zero starts at full level instead of dividing by zero.
    float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    if (t <= held) return a;
    // After one `release` time the level is down to about 37%, after four to about 2%, which is
    // why callers leave extra time behind `held`.
    return a * std::exp(-(t - held) / release);
}

}  // namespace

float midiHz(float note) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz. Fractions of a step work too.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

int samples(double s) {
    return int(std::lround(s * kRate));
}

// A xorshift generator: the same seed repeats the same sequence, and a state of zero would stay
// zero for good. The result lies between -1 and 1.
float Noise::next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return float(s_) / 2147483648.0f - 1.0f;
}

// Changes only the coefficients and leaves the running state alone, so instruments can move the
// cutoff on every sample. The limits keep f_ at or below about 1.18 and damp_ at or below 2, and a
// q of 0 cannot divide by zero.
void Svf::set(float cutoffHz, float q) {
    cutoffHz = std::clamp(cutoffHz, 20.0f, float(kRate) * 0.2f);
    f_ = 2 * std::sin(3.14159265f * cutoffHz / float(kRate));
    damp_ = 1.0f / std::max(q, 0.5f);
}

// Advances all three outputs by one sample, and the order matters: low_ uses the previous band_,
// high_ the new low_, band_ the new high_. Callers after the high or band output call this once
// per sample and ignore its result.
float Svf::lowpass(float x) {
    low_ += f_ * band_;
    high_ = x - low_ - damp_ * band_;
    band_ += f_ * high_;
    return low_;
}

Buffer bell(float hz, double held, float velocity) {
    int n = samples(held + 1.6);
    Buffer b(n);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        // The modulation starts strong and dies within a fraction of a second, so the strike is
        // bright and the ring nearly pure. The 3.5 ratio puts partials off the harmonic series,
        // which sounds metallic.
        float index = 1.8f * std::exp(-t / 0.25f);
        float mod = index * std::sin(kTwoPi * 3.5f * hz * t);
        float body = std::sin(kTwoPi * hz * t + mod) * std::exp(-t / 0.9f);
        float shine = 0.18f * std::sin(kTwoPi * 2.0f * hz * t) * std::exp(-t / 0.35f);
        float env = std::min(1.0f, t / 0.003f) * (t > held ? std::exp(-(t - float(held)) / 0.35f) : 1.0f);
        b[i] = velocity * env * (body + shine);
    }
    return b;
}

Buffer pluck(float hz, double held, float velocity, Noise& noise) {
    // A plucked string (Karplus-Strong) tuned by an all-pass for the fraction of its delay.
    float period = float(kRate) / hz - 0.5f;
    // The half sample taken off above is the delay of the averaging in the loop. For a period of
    // 100.25 the line holds 100 samples and the all-pass supplies 0.25, with c = 0.75 / 1.25 =
    // 0.6.
    int delay = std::max(2, int(period));
    float frac = period - float(delay);
    float c = (1 - frac) / (1 + frac);
    std::vector<float> line(delay);
    float lp = 0;
    for (float& v : line) {
        lp += 0.5f * (noise.next() - lp);  // a softer excitation than white noise
        v = lp;
    }
    int n = samples(held + 1.2);
    Buffer b(n);
    float prev = 0, apIn = 0, apOut = 0;
    int pos = 0;
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        float cur = line[pos];
        float avg = 0.5f * (cur + prev);
        prev = cur;
        float out = c * avg + apIn - c * apOut;
        apIn = avg;
        apOut = out;
        // Applied once per trip round the line, so high notes fade sooner than low ones. After
        // `held` the string is damped: 100 trips at 0.985 leave about 22%.
        float loss = t > held ? 0.985f : 0.9985f;
        line[pos] = out * loss;
        pos = (pos + 1) % delay;
        b[i] = velocity * 1.4f * cur * std::min(1.0f, t / 0.002f);
    }
    return b;
}

Buffer pad(float hz, double held, float velocity) {
    int n = samples(held + 2.0);
    Buffer b(n);
    // Different starting phases keep the three jumps from falling together, and the slight
    // detuning below makes them beat: at 440 Hz they run at about 438.2, 440 and 441.8.
    Saw a(0.0f), c(0.33f), d(0.71f);
    Svf filter;
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        float s = a.next(hz * 0.996f) + c.next(hz) + d.next(hz * 1.004f);
        // Sweeps the cutoff between 600 and 1200 Hz once every four seconds.
        filter.set(900.0f + 300.0f * std::sin(kTwoPi * 0.25f * t), 0.7f);
        float env = arEnvelope(t, 0.45f, float(held), 0.45f);
        b[i] = velocity * 0.25f * env * filter.lowpass(s);
    }
    return b;
}

Buffer bass(float hz, double held, float velocity) {
    int n = samples(held + 0.3);
    Buffer b(n);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        float p = kTwoPi * hz * t;
        float s = std::sin(p) + 0.25f * std::sin(2 * p) + 0.08f * std::sin(3 * p);
        float decay = 0.7f + 0.3f * std::exp(-t / 0.25f);
        float env = arEnvelope(t, 0.006f, float(held), 0.07f) * decay;
        b[i] = velocity * env * s;
    }
    return b;
}

Buffer sawBass(float hz, double held, float velocity) {
    int n = samples(held + 0.1);
    Buffer b(n);
    Saw saw;
    Svf filter;
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        // Closes from 1450 Hz towards 350 Hz within a few tenths of a second, which gives each
        // note its bite at the start.
        filter.set(350.0f + 1100.0f * std::exp(-t / 0.06f), 1.2f);
        float s = filter.lowpass(saw.next(hz) + 0.5f * std::sin(kTwoPi * hz * 0.5f * t));
        b[i] = velocity * 0.8f * arEnvelope(t, 0.003f, float(held), 0.025f) * s;
    }
    return b;
}

Buffer brass(float hz, double held, float velocity, float brightness) {
    int n = samples(held + 0.35);
    Buffer b(n);
    Saw a(0.1f), c(0.6f);
    Svf filter;
    // Seeded from the pitch, so a given note always has the same breath and the caller's noise
    // sequence is not touched.
    Noise breath(uint32_t(hz * 1000));
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        // The lip's scoop up into the note, then a vibrato that comes in as the note is held.
        float scoop = -0.35f * std::exp(-t / 0.035f);
        // Vibrato begins at 0.18 s, reaches full depth at 0.43 s and swings 0.12 of a half step
        // either way.
        float vib = 0.12f * std::min(1.0f, std::max(0.0f, t - 0.18f) / 0.25f) * std::sin(kTwoPi * 5.5f * t);
        float f = hz * std::pow(2.0f, (scoop + vib) / 12.0f);
        float amp = arEnvelope(t, 0.03f, float(held), 0.09f);
        // The brighter the louder: the filter opens with the breath and settles a little.
        float open = std::min(1.0f, t / 0.04f) * (0.75f + 0.25f * std::exp(-t / 0.15f)) * amp;
        // Never below 1.2 times the note, so the fundamental gets through. With open 0.8,
        // brightness 1 and velocity 0.5 the factor is 1.2 + 2.2 = 3.4, or 1496 Hz for a 440 Hz
        // note.
        filter.set(hz * (1.2f + 5.5f * open * brightness * velocity), 0.9f);
        float s = a.next(f) + 0.7f * c.next(f * 1.003f) + 0.04f * breath.next() * open;
        b[i] = velocity * 0.55f * amp * filter.lowpass(s);
    }
    return b;
}

Buffer kick(float velocity) {
    int n = samples(0.5);
    Buffer b(n);
    float phase = 0;
    Noise click(99);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        float f = 48.0f + 140.0f * std::exp(-t / 0.035f);
        // The phase is summed up because the pitch drops from 188 to 48 Hz; each sample adds only
        // its own step, so the wave stays continuous.
        phase += kTwoPi * f / float(kRate);
        float body = std::sin(phase) * std::exp(-t / 0.28f);
        float tick = t < 0.003f ? 0.5f * click.next() * (1 - t / 0.003f) : 0.0f;
        b[i] = velocity * (body + tick) * std::min(1.0f, t / 0.001f);
    }
    return b;
}

Buffer snare(float velocity, Noise& noise) {
    int n = samples(0.35);
    Buffer b(n);
    Svf filter;
    filter.set(2500.0f, 0.8f);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        // Called to advance the filter; the rattle is taken from its high and band outputs on the
        // next line.
        filter.lowpass(noise.next());
        float rattle = (filter.highpass() * 0.6f + filter.bandpass() * 0.5f) * std::exp(-t / 0.1f);
        float tone = (0.6f * std::sin(kTwoPi * 185.0f * t) + 0.3f * std::sin(kTwoPi * 330.0f * t)) *
                     std::exp(-t / 0.05f);
        b[i] = velocity * (rattle + tone) * std::min(1.0f, t / 0.001f);
    }
    return b;
}

Buffer hat(float velocity, bool open, Noise& noise) {
    // An open hat needs the longer buffer because it decays about seven times slower.
    int n = samples(open ? 0.4 : 0.09);
    Buffer b(n);
    Svf filter;
    filter.set(7500.0f, 0.9f);
    float decay = open ? 0.18f : 0.025f;
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        filter.lowpass(noise.next());
        b[i] = velocity * 0.5f * filter.highpass() * std::exp(-t / decay);
    }
    return b;
}

Buffer tom(float hz, float velocity, Noise& noise) {
    int n = samples(0.5);
    Buffer b(n);
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        // Starts at 1.6 times the pitch and settles onto it within a few hundredths of a second.
        phase += kTwoPi * hz * (1 + 0.6f * std::exp(-t / 0.04f)) / float(kRate);
        float body = std::sin(phase) * std::exp(-t / 0.25f);
        float skin = 0.15f * noise.next() * std::exp(-t / 0.02f);
        b[i] = velocity * (body + skin);
    }
    return b;
}

Buffer timpani(float hz, float velocity, Noise& noise) {
    int n = samples(3.0);
    Buffer b(n);
    Svf filter;
    filter.set(400.0f, 0.7f);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        float f = hz * (1 + 0.03f * std::exp(-t / 0.1f));
        float body = std::sin(kTwoPi * f * t) * std::exp(-t / 0.7f) +
                     0.5f * std::sin(kTwoPi * 1.5f * f * t) * std::exp(-t / 0.35f) +
                     0.3f * std::sin(kTwoPi * 1.98f * f * t) * std::exp(-t / 0.3f);
        float thump = filter.lowpass(noise.next()) * std::exp(-t / 0.03f);
        b[i] = velocity * 0.8f * (body + thump) * std::min(1.0f, t / 0.002f);
    }
    return b;
}

Buffer crash(float velocity, Noise& noise) {
    int n = samples(2.2);
    Buffer b(n);
    Svf filter;
    filter.set(4500.0f, 0.6f);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        filter.lowpass(noise.next());
        float shimmer = 0;
        for (float f : {3127.0f, 4219.0f, 5411.0f, 6733.0f}) shimmer += std::sin(kTwoPi * f * t);
        float env = std::exp(-t / 0.7f) * std::min(1.0f, t / 0.002f);
        b[i] = velocity * 0.45f * env * (filter.highpass() + 0.06f * shimmer);
    }
    return b;
}

// Works on its own copy, so the argument is unchanged. Each stage is a fresh two-pole low-pass,
// and three in a row fall by roughly 36 dB per octave above hz.
Buffer tamed(Buffer b, float hz) {
    for (int stage = 0; stage < 3; ++stage) {
        Svf filter;
        filter.set(hz, 0.7f);
        for (float& x : b) x = filter.lowpass(x);
    }
    return b;
}

Buffer shaker(float velocity, Noise& noise) {
    int n = samples(0.12);
    Buffer b(n);
    Svf filter;
    filter.set(6000.0f, 1.5f);
    for (int i = 0; i < n; ++i) {
        float t = seconds(i);
        filter.lowpass(noise.next());
        float env = std::min(1.0f, t / 0.012f) * std::exp(-t / 0.035f);
        b[i] = velocity * 0.6f * filter.bandpass() * env;
    }
    return b;
}

void mix(Buffer& out, const Buffer& note, int64_t at, float gain, bool wrap) {
    auto len = int64_t(out.size());
    // Whatever still rings at the end of a note's buffer fades out instead of stopping with a click.
    const size_t fade = std::min(note.size(), size_t(samples(0.03)));
    for (size_t i = 0; i < note.size(); ++i) {
        float g = gain;
        // `left` counts down to 1, so the last sample is nearly silent. A note shorter than 30 ms
        // fades over its whole length.
        if (size_t left = note.size() - i; left <= fade) g *= float(left) / float(fade);
        int64_t j = at + int64_t(i);
        if (wrap) {
            // With a length of 1000, a note placed at 990 puts its sample 15 at position 5. `out`
            // must not be empty when wrapping, as its length is the divisor.
            j %= len;
            // The remainder of a negative number is negative in C++: -3 in a length of 100 becomes
            // 97.
            if (j < 0) j += len;
        } else if (j < 0 || j >= len) {
            continue;
        }
        out[size_t(j)] += g * note[i];
    }
}

void reverb(Buffer& buf, float wet, float room, bool circular) {
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    std::vector<Comb> combs;
    // Delays in samples, all different so that the echoes do not pile up on the same moments. The
    // combs run side by side and are summed; the all-passes follow one after another and thicken
    // the echoes.
    for (int d : {1116, 1188, 1277, 1356, 1422, 1491}) combs.push_back({std::vector<float>(size_t(d)), 0, 0});
    std::vector<AllPass> passes;
    for (int d : {556, 441, 341}) passes.push_back({std::vector<float>(size_t(d)), 0});
    const float damp = 0.35f;
    Buffer out(buf.size());
    // A loop runs twice through the filters; the second turn carries the tail of the first.
    int turns = circular ? 2 : 1;
    // The delay lines keep their contents between turns while `out` is overwritten, so only the
    // second turn is heard. `buf` must stay unmixed until both are done.
    for (int turn = 0; turn < turns; ++turn) {
        for (size_t i = 0; i < buf.size(); ++i) {
            float in = buf[i] * 0.08f;
            float sum = 0;
            for (Comb& c : combs) {
                float y = c.line[c.pos];
                // Low-passes the feedback so that high tones die away first. `room` sets how much
                // returns and must stay below 1, or the tail would grow.
                c.store = y * (1 - damp) + c.store * damp;
                c.line[c.pos] = in + c.store * room;
                c.pos = (c.pos + 1) % c.line.size();
                sum += y;
            }
            for (AllPass& a : passes) {
                float y = a.line[a.pos];
                a.line[a.pos] = sum + y * 0.5f;
                a.pos = (a.pos + 1) % a.line.size();
                sum = y - sum;
            }
            out[i] = sum;
        }
    }
    // The dry sound gives way by only half the wet amount: wet 0.32 keeps 0.84 of it.
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = buf[i] * (1 - wet * 0.5f) + out[i] * wet;
}

void normalize(Buffer& buf, float peakDb) {
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::fabs(v));
    // A silent or empty buffer is left as it is, which also avoids dividing by zero.
    if (peak <= 0) return;
    // At -6 dB the target is about 0.5, so a peak of 0.25 gets a gain of about 2.
    float gain = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& v : buf) v *= gain;
}

void fadeEdges(Buffer& buf, double inSeconds, double outSeconds) {
    // Limited to the buffer's length, so a fade longer than the sound cannot index outside it.
    int in = std::min<int>(samples(inSeconds), int(buf.size()));
    int out = std::min<int>(samples(outSeconds), int(buf.size()));
    for (int i = 0; i < in; ++i) buf[size_t(i)] *= float(i) / float(in);
    for (int i = 0; i < out; ++i) buf[buf.size() - 1 - size_t(i)] *= float(i) / float(out);
}

void dcBlock(Buffer& buf, bool circular) {
    const float r = 0.997f;
    float x1 = 0, y1 = 0;
    Buffer out(buf.size());
    // The second turn starts from the filter state at the end of the loop, so the seam gets no
    // step. `buf` is replaced only after both turns.
    for (int turn = 0; turn < (circular ? 2 : 1); ++turn)
        for (size_t i = 0; i < buf.size(); ++i) {
            float y = buf[i] - x1 + r * y1;
            x1 = buf[i];
            y1 = y;
            out[i] = y;
        }
    buf = std::move(out);
}

bool writeWav(const char* path, const Buffer& buf) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    // Values are written as they lie in memory, which is the byte order WAV expects on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    auto dataBytes = uint32_t(buf.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    // Format 1 is plain PCM, followed by one channel, the rate, bytes per second, bytes per sample
    // and bits per sample.
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    Noise dither(777);
    for (float v : buf) {
        float d = (dither.next() + dither.next()) * 0.5f;  // triangular dither of one step
        long s = std::lround(v * 32767.0f + d);
        // Dither can push a full-scale sample over the edge: 1.0 with d = 0.6 rounds to 32768,
        // which would not fit in 16 bits.
        auto pcm = int16_t(std::clamp(s, -32768L, 32767L));
        std::fwrite(&pcm, 2, 1, f);
    }
    // Closing writes out what is still buffered, so a failure at that point is reported as well.
    return std::fclose(f) == 0;
}

}  // namespace soundgen
