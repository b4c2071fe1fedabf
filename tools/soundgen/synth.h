#pragma once
// The instruments of the game's sounds: oscillators, noise, filters and envelopes, a small reverb.
// Every instrument renders one note into a buffer of its own; the scores mix them.

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

float midiHz(float note);
int samples(double seconds);

// A small deterministic noise source, so the same generator run gives the same files.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x1234567u) : s_(seed) {}
    float next();  // -1 .. 1

private:
    uint32_t s_;
};

// Two-pole state-variable filter (Chamberlin), stable for cut-offs below a quarter of the rate.
class Svf {
public:
    void set(float cutoffHz, float q);
    float lowpass(float x);
    float bandpass() const { return band_; }
    float highpass() const { return high_; }

private:
    float f_ = 0.1f, damp_ = 1.0f;
    float low_ = 0, band_ = 0, high_ = 0;
};

// Instruments. `seconds` is the held length; tails ring past it.
Buffer bell(float hz, double seconds, float velocity);
Buffer pluck(float hz, double seconds, float velocity, Noise& noise);
Buffer pad(float hz, double seconds, float velocity);
Buffer bass(float hz, double seconds, float velocity);
Buffer sawBass(float hz, double seconds, float velocity);
Buffer brass(float hz, double seconds, float velocity, float brightness = 1.0f);
Buffer kick(float velocity);
Buffer snare(float velocity, Noise& noise);
Buffer hat(float velocity, bool open, Noise& noise);
Buffer tom(float hz, float velocity, Noise& noise);
Buffer timpani(float hz, float velocity, Noise& noise);
Buffer crash(float velocity, Noise& noise);
Buffer shaker(float velocity, Noise& noise);

// The same sound through a steep low-pass (three two-pole stages at `hz`): drums without the hiss
// above it, for jingles that sit over the music.
Buffer tamed(Buffer b, float hz);
// Adds `note` into `out` from sample `at`; with `wrap` the end folds back to the start (loops).
void mix(Buffer& out, const Buffer& note, int64_t at, float gain = 1.0f, bool wrap = false);
// A Schroeder reverb (parallel combs into allpasses), `wet` of it mixed in. `circular` treats
// the buffer as one turn of a loop, so the tail of its end rings into its start.
void reverb(Buffer& buf, float wet, float room, bool circular);
// Scales to the given peak in dBFS.
void normalize(Buffer& buf, float peakDb);
// Short fades against clicks at the ends of one-shot sounds.
void fadeEdges(Buffer& buf, double inSeconds, double outSeconds);
// Removes a constant offset and rumble below ~20 Hz (one-pole high-pass, run twice over loops).
void dcBlock(Buffer& buf, bool circular);

bool writeWav(const char* path, const Buffer& buf);

}  // namespace soundgen
