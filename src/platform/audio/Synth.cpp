/*
 * Turns tone descriptions into mono samples. Render makes one tone sample by sample: oscillator,
 * low-pass, high-pass, then volume and envelope. Add only records a tone with its start sample,
 * and ToClip packs a copy of the timeline into a function that mixes, folds and scales later.
 * Noise tones draw from one running generator, so its state at the first Add is kept and a mix can
 * be repeated from it with the same result.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace gp {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Envelope level `t` seconds into a tone held for `held` seconds.
float EnvelopeAt(const Envelope& e, float held, float t) {
    // With attack 0.1, decay 0.1 and sustain 0.5, s = 0.15 is halfway through the decay and gives
    // 0.75. The divisions rely on Sanitised having made the segments non-zero.
    auto attackDecay = [&e](float s) {
        if (s < e.attack) return s / e.attack;
        if (s < e.attack + e.decay) return 1.0f - (1.0f - e.sustain) * (s - e.attack) / e.decay;
        return e.sustain;
    };
    if (t < held) return attackDecay(t);
    const float x = (t - held) / e.release;
    if (x >= 1) return 0;
    const float fall = 1 - x;
    // Starts from the level reached at `held`, even mid-decay; halfway through the release a
    // quarter of it is left.
    return attackDecay(held) * fall * fall;  // a soft tail, no click at the end
}

// One-pole coefficient for a cutoff in Hz (the bilinear-free approximation:
// cheap enough to recompute every sample while a cutoff sweeps).
float PoleFor(float hz) {
    // With the cutoff capped at 0.45 of the sample rate, w is at most about 2.83 and the
    // coefficient about 0.74, so it stays below 1 and the filter cannot overshoot its input.
    const float w = static_cast<float>(kTwoPi) * std::min(hz, Synth::kSampleRate * 0.45f) / Synth::kSampleRate;
    return w / (1.0f + w);
}

Envelope Sanitised(Envelope e) {
    // Zero-length segments would divide by zero; a millisecond also keeps edges from clicking.
    e.attack = std::max(e.attack, 0.001f);
    e.decay = std::max(e.decay, 0.001f);
    e.release = std::max(e.release, 0.001f);
    e.sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    return e;
}
}  // namespace

// Zero is a fixed point of xorshift and would yield the same value forever, so it becomes 1.
Synth::Synth(uint32_t seed) : _noise(seed ? seed : 1) {}

float Synth::MidiToHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

float Synth::NextNoise() {
    // xorshift32: fast, and the same on every platform.
    _noise ^= _noise << 13;
    _noise ^= _noise >> 17;
    _noise ^= _noise << 5;
    return static_cast<float>(_noise) / 2147483648.0f - 1.0f;
}

namespace {
bool Playable(const Tone& tone) {
    if (tone.duration >= 0 && tone.frequency > 0) return true;
    Log::Warning("Synth: a tone of " + std::to_string(tone.duration) + " s at " + std::to_string(tone.frequency) +
                 " Hz is silent");
    return false;
}

// The attack always completes, so a tone held for no time still sounds.
float HeldFor(const Tone& tone, const Envelope& env) {
    return std::max(tone.duration, env.attack);
}

size_t SamplesOf(const Tone& tone) {
    const Envelope env = Sanitised(tone.envelope);
    return static_cast<size_t>(std::ceil((HeldFor(tone, env) + env.release) * Synth::kSampleRate));
}
}  // namespace

std::vector<float> Synth::Render(const Tone& tone) {
    if (!Playable(tone)) return {};
    const Envelope env = Sanitised(tone.envelope);
    const float heldFor = HeldFor(tone, env);
    const size_t n = SamplesOf(tone);
    std::vector<float> out(n);
    const float sweepEnd = tone.frequencyEnd > 0 ? tone.frequencyEnd : tone.frequency;
    const float cutoffEnd = tone.lowPassEnd > 0 ? tone.lowPassEnd : tone.lowPass;
    // Exponential sweeps as a constant factor per held sample.
    const float heldSamples = std::max(tone.duration * kSampleRate, 1.0f);
    // For 880 to 1320 Hz over 0.06 s this is the 2646th root of 1.5. The count comes from
    // tone.duration, not heldFor, and is at least 1, so a zero duration does not divide by zero.
    const double freqStep = std::pow(static_cast<double>(sweepEnd) / tone.frequency, 1.0 / heldSamples);
    const double cutoffStep =
        tone.lowPass > 0 ? std::pow(static_cast<double>(cutoffEnd) / tone.lowPass, 1.0 / heldSamples) : 1.0;
    const float hpPole = tone.highPass > 0 ? PoleFor(tone.highPass) : 0;
    double phase = 0, baseFreq = tone.frequency, cutoff = tone.lowPass;
    float held = 0, lp = 0, hp = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const bool sweeping = t < tone.duration;
        float freq = static_cast<float>(baseFreq);
        if (tone.vibratoHz > 0)
            freq *= std::pow(2.0f,
                             tone.vibratoSemitones / 12.0f * static_cast<float>(std::sin(kTwoPi * tone.vibratoHz * t)));
        const double p = phase;
        phase += static_cast<double>(freq) / kSampleRate;
        // The first sample counts as a wrap, so noise draws a value at once rather than opening on
        // 0. At 4410 Hz a new value then comes about every 10 samples.
        const bool wrapped = phase >= 1.0 || i == 0;
        phase -= std::floor(phase);
        float s = 0;
        switch (tone.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(kTwoPi * p));
                break;
            case Wave::Square:
                s = p < tone.duty ? 1.0f : -1.0f;
                break;
            case Wave::Triangle:
                s = static_cast<float>(1.0 - 4.0 * std::fabs(p - 0.5));
                break;
            case Wave::Saw:
                s = static_cast<float>(2.0 * p - 1.0);
                break;
            case Wave::Noise:
                if (wrapped || freq >= kSampleRate) held = NextNoise();
                s = held;
                break;
        }
        if (tone.lowPass > 0) {
            lp += PoleFor(static_cast<float>(cutoff)) * (s - lp);
            s = lp;
        }
        if (hpPole > 0) {
            hp += hpPole * (s - hp);
            s -= hp;
        }
        out[i] = s * tone.volume * EnvelopeAt(env, heldFor, t);
        if (sweeping) {
            baseFreq *= freqStep;
            cutoff *= cutoffStep;
        }
    }
    return out;
}

void Synth::Add(const Tone& tone, float at) {
    if (!Playable(tone)) return;
    // Adding renders nothing, so the generator stands still here; Mix and Clear both replay from
    // this saved state.
    if (_tones.empty()) _timelineNoise = _noise;
    const size_t start = static_cast<size_t>(std::lround(std::max(at, 0.0f) * kSampleRate));
    _frames = std::max(_frames, start + SamplesOf(tone));
    _tones.push_back({tone, start});
}

void Synth::Clear() {
    // Noise goes on from where the cleared tones would have left it.
    if (!_tones.empty()) {
        Synth replay(1);
        replay._noise = _timelineNoise;
        for (const Placed& p : _tones) replay.Render(p.tone);
        _noise = replay._noise;
    }
    _tones.clear();
    _frames = 0;
}

std::vector<float> Synth::Mix(const std::vector<Placed>& tones, size_t frames, uint32_t noise) {
    Synth s(1);
    s._noise = noise;
    std::vector<float> mix(frames, 0.0f);
    for (const Placed& p : tones) {
        std::vector<float> rendered = s.Render(p.tone);
        // Stays in range because `frames` reaches the latest tone end: Add takes a tone's length
        // from SamplesOf, as Render does.
        for (size_t i = 0; i < rendered.size(); ++i) mix[p.start + i] += rendered[i];
    }
    return mix;
}

void Synth::AddNotes(const Tone& tone, const std::vector<Note>& notes, float bpm, float at) {
    if (!(bpm > 0)) {
        Log::Warning("Synth: a sequence at " + std::to_string(bpm) + " beats per minute is not played");
        return;
    }
    const float beat = 60.0f / bpm;
    // A tone from 880 to 1320 Hz has ratio 1.5, so a note at 440 Hz ends at 660.
    const float ratio = tone.frequencyEnd > 0 ? tone.frequencyEnd / tone.frequency : 0;
    for (const Note& n : notes) {
        Tone t = tone;
        t.frequency = MidiToHz(static_cast<float>(n.midi));
        t.frequencyEnd = ratio > 0 ? t.frequency * ratio : 0;
        t.duration = n.beats * beat;
        t.volume = tone.volume * n.velocity;
        // At 120 bpm a beat is 0.5 s: a note at beat 3 lasting 2 beats starts 1.5 s after `at` and
        // is held for 1 s.
        Add(t, at + n.beat * beat);
    }
}

AudioClipPtr Synth::ToClip(const std::string& name, float peak, float loopSeconds) const {
    if (_tones.empty()) Log::Warning("Synth: the sound '" + name + "' is silent");
    const size_t frames = loopSeconds > 0 ? static_cast<size_t>(std::lround(loopSeconds * kSampleRate)) : _frames;
    // Captures copies, so later Add or Clear calls on this Synth, or its destruction, do not
    // change the clip.
    auto make = [tones = _tones, length = _frames, noise = _timelineNoise, name, peak, loopSeconds] {
        std::vector<float> samples = Mix(tones, length, noise);
        if (loopSeconds > 0) {
            const size_t n = static_cast<size_t>(std::lround(loopSeconds * kSampleRate));
            std::vector<float> folded(n, 0.0f);
            // With a 1 s loop, sample 44200 lands on index 100; a longer tail wraps round several
            // times.
            for (size_t i = 0; i < samples.size(); ++i) folded[i % n] += samples[i];
            samples = std::move(folded);
        }
        float top = 0;
        for (float s : samples) top = std::max(top, std::fabs(s));
        if (top > 0) {
            // Scaling comes after folding, since overlapped tails can raise the peak. A top of 1.6
            // with peak 0.8 gives a factor of 0.5; a quiet mix is raised likewise.
            const float scale = std::clamp(peak, 0.0f, 0.99f) / top;
            for (float& s : samples) s *= scale;
        } else if (!tones.empty()) {
            Log::Warning("Synth: the sound '" + name + "' is silent");
        }
        return samples;
    };
    return AudioClip::Deferred(name, frames, std::move(make), 1, kSampleRate);
}

}  // namespace gp
