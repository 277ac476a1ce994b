#pragma once
// The small generator every sound of the game is made with: oscillators, ADSR
// envelopes, pitch sweeps, one-pole filters, and a mono timeline that tones
// and note sequences are placed on, rendered at 44.1 kHz. A timeline is
// rendered only when its clip's samples are first read, so a headless game
// that never plays a sound never pays for one.
//
//   Synth s;
//   s.Add({.wave = Wave::Square, .frequency = 880, .frequencyEnd = 1320, .duration = 0.06f, .envelope = {}});
//   AudioClipPtr blip = s.ToClip("Blip");
// (g++ 12 warns about a designated list that leaves out `envelope`; write
// `.envelope = {}` for the defaults.)
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace gp {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times in seconds, sustain as a level 0..1. The release starts when the held
// part of the tone ends, from whatever level the envelope had reached.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.08f;
};

struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440;   // Hz at the start; noise: how often a new value is drawn
    float frequencyEnd = 0;  // Hz when the held part ends (exponential sweep); 0: no sweep
    float duration = 0.2f;   // seconds held (at least the attack), before the release
    float volume = 0.5f;
    float duty = 0.5f;  // square: share of the period spent high
    float vibratoHz = 0;
    float vibratoSemitones = 0;
    float lowPass = 0;     // Hz cutoff at the start; 0: off
    float lowPassEnd = 0;  // Hz cutoff when the held part ends; 0: fixed
    float highPass = 0;    // Hz cutoff; 0: off
    Envelope envelope;
};

// A note of a sequence, in beats; midi 60 is middle C.
struct Note {
    float beat;
    float beats;
    int midi;
    float velocity = 1.0f;
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;

    // The seed makes noise repeatable, so the same build makes the same sounds.
    explicit Synth(uint32_t seed = 1);

    static float MidiToHz(float midi);
    // One tone alone: held (at least its attack), then released.
    std::vector<float> Render(const Tone& tone);
    // Places a tone on the timeline, starting `at` seconds in.
    void Add(const Tone& tone, float at = 0);
    // Plays `tone` at every note's pitch (a sweep keeps its ratio) and length;
    // the note's velocity scales the tone's volume.
    void AddNotes(const Tone& tone, const std::vector<Note>& notes, float bpm, float at = 0);
    // Seconds of the timeline so far.
    float length() const { return static_cast<float>(_frames) / kSampleRate; }
    void Clear();

    // A mono clip of the timeline, scaled so that its peak is `peak` (at most
    // 0.99) when it is rendered. With `loopSeconds` > 0 the clip is exactly that long and whatever
    // rings past its end is folded onto its start, so the loop has no seam.
    AudioClipPtr ToClip(const std::string& name, float peak = 0.8f, float loopSeconds = 0) const;

private:
    struct Placed {
        Tone tone;
        size_t start;  // in samples
    };
    float NextNoise();
    static std::vector<float> Mix(const std::vector<Placed>& tones, size_t frames, uint32_t noise);
    std::vector<Placed> _tones;
    size_t _frames = 0;
    uint32_t _noise;
    uint32_t _timelineNoise = 0;  // the noise state the first placed tone starts from
};

}  // namespace gp
