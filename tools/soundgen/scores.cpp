// The game's music, jingles, click and fight sounds, written out as WAV files into one folder:
//   soundgen OUT_DIR
// tools/make_sounds.sh builds this, runs it and encodes the results to Ogg Vorbis under assets/Audios/.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "synth.h"

using namespace soundgen;

namespace {

struct Note {
    double beat;  // from the start of its bar
    int midi;
    double beats;
};
using Bar = std::vector<Note>;

// A piece in beats. A loop wraps every note and tail that runs past its end back onto its start,
// so the seam sounds like any other moment of the piece.
struct Piece {
    double bpm;
    bool loop;
    Buffer out;
    Noise noise;

    Piece(double bpm_, double lengthBeats, bool loop_, double tailSeconds = 0)
        : bpm(bpm_), loop(loop_), out(size_t(samples(lengthBeats * 60.0 / bpm_ + tailSeconds))), noise(42) {}
    int64_t at(double beat) const { return int64_t(std::llround(beat * 60.0 / bpm * kRate)); }
    double seconds(double beats) const { return beats * 60.0 / bpm; }
    void put(const Buffer& b, double beat, float gain = 1.0f) { mix(out, b, at(beat), gain, loop); }
};

struct Chord {
    std::vector<int> voices;
    int bassNote;
};

// ---- home music: calm and bright, C major, 90 beats a minute, 16 bars --------------------------

Buffer homeMusic() {
    const Chord C{{60, 64, 67}, 48}, G{{59, 62, 67}, 43}, Am{{60, 64, 69}, 45}, F{{60, 65, 69}, 41};
    const std::vector<Chord> chords{C, G, Am, F, C, F, G, G, Am, F, C, G, F, G, C, G};
    const std::vector<Bar> melody{
        {{0, 76, 2}, {2, 79, 1}, {3, 76, 1}},
        {{0, 74, 2}, {2, 71, 1}, {3, 74, 1}},
        {{0, 72, 1.5}, {1.5, 76, 0.5}, {2, 81, 2}},
        {{0, 79, 1}, {1, 77, 1}, {2, 76, 1}, {3, 72, 1}},
        {{0, 76, 2}, {2, 79, 1}, {3, 84, 1}},
        {{0, 81, 2}, {2, 79, 1}, {3, 77, 1}},
        {{0, 76, 1}, {1, 74, 1}, {2, 71, 1}, {3, 74, 1}},
        {{0, 74, 3}},
        {{0, 72, 1}, {1, 76, 1}, {2, 81, 1.5}, {3.5, 79, 0.5}},
        {{0, 77, 2}, {2, 81, 1}, {3, 77, 1}},
        {{0, 79, 1.5}, {1.5, 76, 0.5}, {2, 72, 2}},
        {{0, 74, 1}, {1, 79, 1}, {2, 83, 2}},
        {{0, 81, 1}, {1, 79, 1}, {2, 77, 1}, {3, 81, 1}},
        {{0, 79, 2}, {2, 77, 1}, {3, 74, 1}},
        {{0, 76, 1}, {1, 72, 1}, {2, 67, 2}},
        {{0, 71, 2}, {2, 74, 1}},
    };
    const int bars = int(chords.size());
    Piece p(90, bars * 4, true);
    const int arp[8] = {0, 2, 1, 2, 3, 2, 1, 2};
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = chords[size_t(bar)];
        double b0 = bar * 4.0;
        for (int v : ch.voices) p.put(pad(midiHz(float(v)), p.seconds(3.9), 0.33f), b0);
        p.put(bass(midiHz(float(ch.bassNote)), p.seconds(1.8), 0.5f), b0);
        p.put(bass(midiHz(float(ch.bassNote + (bar % 2 ? 7 : 12))), p.seconds(1.8), 0.38f), b0 + 2);
        std::vector<int> tones{ch.voices[0] + 12, ch.voices[1] + 12, ch.voices[2] + 12, ch.voices[0] + 24};
        for (int e = 0; e < 8; ++e) {
            float accent = e % 2 ? 0.22f : 0.28f;
            p.put(pluck(midiHz(float(tones[size_t(arp[e])])), p.seconds(0.45), accent, p.noise),
                  b0 + e * 0.5);
        }
        for (const Note& n : melody[size_t(bar)]) {
            p.put(bell(midiHz(float(n.midi)), p.seconds(n.beats * 0.9), 0.42f), b0 + n.beat);
            // The second half sings the line an octave down on the harp as well.
            if (bar >= 8)
                p.put(pluck(midiHz(float(n.midi - 12)), p.seconds(n.beats), 0.2f, p.noise), b0 + n.beat);
        }
        for (int e = 0; e < 8; ++e) p.put(shaker(e % 2 ? 0.16f : 0.09f, p.noise), b0 + e * 0.5);
        p.put(kick(0.32f), b0);
        p.put(kick(0.22f), b0 + 2);
    }
    reverb(p.out, 0.32f, 0.84f, true);
    dcBlock(p.out, true);
    normalize(p.out, -9.0f);
    return p.out;
}

// ---- battle music: driving drums and a brass lead, D minor, 140 beats a minute, 24 bars ---------

Buffer battleMusic() {
    const Chord Dm{{62, 65, 69}, 50}, Bb{{62, 65, 70}, 46}, Cc{{60, 64, 67}, 48}, Gm{{62, 67, 70}, 43},
        A{{61, 64, 69}, 45};
    const std::vector<Chord> phrase{Dm, Dm, Bb, Cc, Dm, Dm, Gm, A};
    const std::vector<Bar> lead{
        {{0, 74, 1}, {1, 69, 0.5}, {1.5, 74, 0.5}, {2, 77, 1}, {3, 81, 1}},
        {{0, 79, 1}, {1, 77, 0.5}, {1.5, 76, 0.5}, {2, 77, 2}},
        {{0, 74, 1}, {1, 77, 1}, {2, 82, 1.5}, {3.5, 81, 0.5}},
        {{0, 79, 1}, {1, 76, 1}, {2, 72, 1}, {3, 76, 1}},
        {{0, 77, 1.5}, {1.5, 76, 0.5}, {2, 74, 1}, {3, 81, 1}},
        {{0, 86, 2}, {2, 84, 1}, {3, 81, 1}},
        {{0, 82, 1}, {1, 81, 1}, {2, 79, 1}, {3, 74, 1}},
        {{0, 76, 1}, {1, 73, 1}, {2, 69, 2}},
    };
    const std::vector<Bar> call{
        {{0, 69, 0.5}, {0.5, 69, 0.5}, {1, 74, 1}, {2, 77, 1}, {3, 81, 1}},
        {{0, 79, 1}, {1, 76, 1}, {2, 73, 2}},
    };
    const int bars = 24;
    Piece p(140, bars * 4, true);
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& ch = phrase[size_t(bar % 8)];
        int pass = bar / 8;
        double b0 = bar * 4.0;
        bool fill = bar % 8 == 7;

        // Drums.
        for (double k : {0.0, 1.5, 2.0}) p.put(kick(0.85f), b0 + k);
        if (bar % 2) p.put(kick(0.6f), b0 + 3.5);
        p.put(snare(0.7f, p.noise), b0 + 1);
        if (!fill) p.put(snare(0.7f, p.noise), b0 + 3);
        for (int e = 0; e < 8; ++e) {
            if (fill && e >= 6) break;
            p.put(hat(e % 2 ? 0.22f : 0.13f, e == 7, p.noise), b0 + e * 0.5);
            if (pass == 2) p.put(hat(0.08f, false, p.noise), b0 + e * 0.5 + 0.25);
        }
        if (fill) {
            const float toms[8] = {220, 220, 175, 175, 140, 140, 110, 110};
            for (int s = 0; s < 8; ++s)
                p.put(tom(toms[s], 0.55f + 0.04f * float(s), p.noise), b0 + 2 + s * 0.25);
        }
        if (bar % 8 == 0) {
            p.put(crash(0.35f, p.noise), b0);
            p.put(timpani(midiHz(38), 0.7f, p.noise), b0);
        }

        // Bass: driving eighths, the last one an octave up.
        for (int e = 0; e < 8; ++e) {
            int n = ch.bassNote - 12 + (e == 7 ? 12 : 0);
            p.put(sawBass(midiHz(float(n)), p.seconds(0.42), 0.55f), b0 + e * 0.5);
        }

        // Brass stabs on the chord.
        for (double s : {0.0, 2.5}) {
            for (int v : ch.voices) p.put(brass(midiHz(float(v)), p.seconds(0.35), 0.42f, 0.8f), b0 + s);
        }

        // Lead: a horn call first, then the tune, then the tune doubled an octave down.
        const Bar* line = nullptr;
        if (pass == 0 && bar % 8 >= 6) line = &call[size_t(bar % 8 - 6)];
        if (pass >= 1) line = &lead[size_t(bar % 8)];
        if (line)
            for (const Note& n : *line) {
                p.put(brass(midiHz(float(n.midi)), p.seconds(n.beats * 0.92), 0.62f), b0 + n.beat);
                if (pass == 2)
                    p.put(brass(midiHz(float(n.midi - 12)), p.seconds(n.beats * 0.92), 0.45f, 0.7f),
                          b0 + n.beat);
            }
    }
    reverb(p.out, 0.22f, 0.78f, true);
    dcBlock(p.out, true);
    normalize(p.out, -9.0f);
    return p.out;
}

// ---- jingles --------------------------------------------------------------------------------

Buffer oneShot(Piece& p, float wet, float peakDb) {
    reverb(p.out, wet, 0.8f, false);
    dcBlock(p.out, false);
    fadeEdges(p.out, 0.001, 0.3);
    normalize(p.out, peakDb);
    return p.out;
}

// The drums of the battle's two jingles stop short of the hiss above 6 kHz: over the music it
// sounded harsh (about 25 dB above the music up there).
constexpr float kJingleTop = 4500.0f;

// Battle start: a snare roll swelling into a drum hit and a horn fifth on D (about 2 s).
Buffer kaishi() {
    Piece p(120, 2.8, false, 0.7);
    const int strokes = 22;
    for (int i = 0; i < strokes; ++i) {
        float v = 0.18f + 0.6f * float(i) / float(strokes);
        p.put(tamed(snare(v, p.noise), kJingleTop), i * 0.125);
    }
    p.put(timpani(midiHz(38), 0.5f, p.noise), 0);
    p.put(timpani(midiHz(38), 0.6f, p.noise), 1.5);
    double hit = 2.75;
    p.put(kick(1.0f), hit);
    p.put(timpani(midiHz(38), 0.9f, p.noise), hit);
    p.put(tamed(crash(0.45f, p.noise), kJingleTop), hit);
    for (int v : {50, 57, 62, 69}) p.put(brass(midiHz(float(v)), 0.45, 0.55f), hit);
    return oneShot(p, 0.25f, -1.5f);
}

// Fight start: a quick rising bugle call in D major with a cymbal.
Buffer kaizhan() {
    Piece p(150, 2, false, 0.6);
    const int notes[4] = {69, 74, 78, 81};
    for (int i = 0; i < 3; ++i) p.put(brass(midiHz(float(notes[i])), 0.09, 0.7f), i * 0.25);
    p.put(brass(midiHz(float(notes[3])), 0.4, 0.8f), 0.75);
    p.put(brass(midiHz(74), 0.4, 0.45f, 0.7f), 0.75);
    p.put(tamed(snare(0.6f, p.noise), kJingleTop), 0.7);
    p.put(tamed(snare(0.8f, p.noise), kJingleTop), 0.75);
    p.put(tamed(crash(0.5f, p.noise), kJingleTop), 0.75);
    p.put(kick(0.8f), 0.75);
    return oneShot(p, 0.25f, -1.5f);
}

// Victory: triplet pick-up, a rising C major figure and a held chord with drums and bells.
Buffer shengli() {
    Piece p(120, 6.2, false, 0.8);
    auto horn = [&](int midi, double beat, double beats, float v = 0.75f) {
        p.put(brass(midiHz(float(midi)), p.seconds(beats * 0.9), v), beat);
    };
    horn(67, 0, 0.33);
    horn(67, 0.33, 0.33);
    horn(67, 0.66, 0.34);
    horn(72, 1, 0.75);
    horn(67, 1.75, 0.25);
    horn(72, 2, 0.5);
    horn(76, 2.5, 0.5);
    for (int v : {60, 67, 72, 76}) horn(v, 3, 2.6, 0.5f);
    horn(79, 3, 2.6, 0.7f);
    p.put(timpani(midiHz(36), 0.7f, p.noise), 1);
    for (int i = 0; i < 8; ++i) p.put(timpani(midiHz(43), 0.25f + 0.05f * float(i), p.noise), 2 + i * 0.125);
    p.put(timpani(midiHz(36), 0.9f, p.noise), 3);
    p.put(kick(0.9f), 3);
    p.put(crash(0.4f, p.noise), 3);
    const int sparkle[6] = {84, 88, 91, 96, 91, 96};
    for (int i = 0; i < 6; ++i) p.put(bell(midiHz(float(sparkle[i])), 0.2, 0.25f), 3 + i * 0.25);
    return oneShot(p, 0.3f, -1.5f);
}

// Defeat: a muted horn falling by half steps onto a long low note, over a dark chord.
Buffer shibai() {
    Piece p(100, 4.5, false, 1.3);
    const int fall[4] = {67, 66, 65, 64};
    for (int i = 0; i < 3; ++i) p.put(brass(midiHz(float(fall[i])), p.seconds(0.6), 0.6f, 0.35f), i * 0.75);
    p.put(brass(midiHz(float(fall[3])), p.seconds(1.6), 0.6f, 0.35f), 2.25);
    for (int v : {48, 55, 60}) p.put(pad(midiHz(float(v)), p.seconds(1.6), 0.4f), 2.25);
    p.put(timpani(midiHz(36), 0.5f, p.noise), 2.25);
    return oneShot(p, 0.3f, -1.5f);
}

// Upgrade: a bright bell arpeggio climbing over a shimmer.
Buffer shengji() {
    Piece p(120, 2.2, false, 0.6);
    const int notes[6] = {72, 76, 79, 84, 88, 91};
    for (int i = 0; i < 6; ++i) p.put(bell(midiHz(float(notes[i])), 0.15, 0.5f), i * 0.14);
    p.put(bell(midiHz(96), 0.6, 0.35f), 6 * 0.14);
    for (int i = 0; i < 10; ++i) p.put(hat(0.12f + 0.02f * float(i % 3), true, p.noise), i * 0.12);
    return oneShot(p, 0.35f, -1.5f);
}

// Button: a soft, short wooden tick.
Buffer button() {
    Buffer b(size_t(samples(0.07)));
    Noise noise(5);
    Svf filter;
    filter.set(3000.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        float tone = std::sin(6.2831853f * 1450.0f * t) * std::exp(-t / 0.009f);
        float tick = filter.lowpass(noise.next()) * std::exp(-t / 0.003f);
        b[i] = (0.7f * tone + 0.5f * tick) * std::min(1.0f, t / 0.0005f);
    }
    fadeEdges(b, 0.0005, 0.02);
    normalize(b, -3.0f);
    return b;
}

// ---- fight sounds: short, dry, quieter than the jingles -----------------------------------------

Buffer fightSword() {
    Buffer b(size_t(samples(0.35)));
    Noise noise(11);
    Svf filter;
    filter.set(3200.0f, 1.4f);
    const float partials[5] = {1.0f, 2.76f, 5.40f, 8.93f, 13.3f};
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        float ring = 0;
        for (int k = 0; k < 5; ++k)
            ring += std::sin(6.2831853f * 610.0f * partials[k] * t) *
                    std::exp(-t * (9.0f + 6.0f * float(k))) / float(k + 1);
        filter.lowpass(noise.next());
        float scrape = filter.bandpass() * std::exp(-t / 0.02f);
        b[i] = 0.6f * ring + 0.8f * scrape;
    }
    fadeEdges(b, 0.0005, 0.05);
    normalize(b, -6.0f);
    return b;
}

Buffer fightBow() {
    Noise noise(12);
    Buffer string = pluck(98.0f, 0.05, 0.9f, noise);
    Buffer b(size_t(samples(0.4)));
    mix(b, string, 0, 0.7f);
    Svf filter;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        filter.set(700.0f + 5000.0f * t, 2.0f);
        filter.lowpass(noise.next());
        float whoosh = filter.bandpass() * std::sin(3.14159f * std::min(1.0f, t / 0.3f));
        b[i] += 0.5f * whoosh;
    }
    fadeEdges(b, 0.0005, 0.08);
    normalize(b, -6.0f);
    return b;
}

Buffer fightStone() {
    Buffer b(size_t(samples(0.55)));
    Noise noise(13);
    Svf low;
    low.set(900.0f, 0.7f);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        phase += 6.2831853f * (45.0f + 60.0f * std::exp(-t / 0.05f)) / float(kRate);
        float thud = std::sin(phase) * std::exp(-t / 0.14f);
        float crunch = low.lowpass(noise.next()) * std::exp(-t / 0.06f);
        // Gravel: sparse clicks that thin out as the stones settle.
        float grit = noise.next() > 1.0f - 0.02f * std::exp(-t / 0.15f) ? noise.next() : 0.0f;
        b[i] = 0.9f * thud + 0.9f * crunch + 0.4f * grit;
    }
    fadeEdges(b, 0.0005, 0.1);
    normalize(b, -6.0f);
    return b;
}

Buffer fightDeath() {
    Buffer b(size_t(samples(0.45)));
    Noise noise(14);
    Svf formantO, formantA;
    formantO.set(520.0f, 5.0f);
    formantA.set(950.0f, 5.0f);
    float phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        // A falling "oof" voice: a buzzing tone through the resonances of an "o".
        float f = 190.0f * std::pow(0.55f, t / 0.35f);
        phase += f / float(kRate);
        if (phase >= 1) phase -= 1;
        float buzz = 2 * phase - 1 + 0.1f * noise.next();
        formantO.lowpass(buzz);
        formantA.lowpass(buzz);
        float env = std::min(1.0f, t / 0.02f) * std::exp(-t / 0.16f);
        b[i] = env * (formantO.bandpass() + 0.5f * formantA.bandpass());
    }
    fadeEdges(b, 0.001, 0.08);
    normalize(b, -6.0f);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    struct Out {
        const char* name;
        Buffer (*make)();
    };
    const Out outs[] = {
        {"bgm_home", homeMusic}, {"bgm_battle", battleMusic}, {"kaishi", kaishi},
        {"kaizhan", kaizhan},    {"shengli", shengli},        {"shibai", shibai},
        {"shengji", shengji},    {"Button", button},          {"fight_sword", fightSword},
        {"fight_bow", fightBow}, {"fight_stone", fightStone}, {"fight_death", fightDeath},
    };
    for (const Out& o : outs) {
        std::string path = dir + "/" + o.name + ".wav";
        Buffer b = o.make();
        if (!writeWav(path.c_str(), b)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s %.3f s\n", o.name, double(b.size()) / kRate);
    }
    return 0;
}
