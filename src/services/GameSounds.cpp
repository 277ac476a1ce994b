/*
 * Synthesises the game's sound effects and music from oscillator and noise voices, then hands them
 * to the audio manager. Each maker fills a Synth with voices placed in time and renders it to a
 * named clip; Bell, Whoosh, Beep, Drums and Bass are building blocks shared between makers.
 * Synth::Add takes its start time in seconds, while AddNotes takes notes in beats plus a tempo.
 * Shared builds the fixed clips once, Pickup caches the weapon blips by row and pitch, and
 * Configure wires both into a manager.
 */
#include "services/GameSounds.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/audio/Synth.h"
#include "services/AudioManager.h"

namespace gp {

namespace {
// Pitches are MIDI note numbers: 69 is 440 Hz and 12 more doubles the frequency.
float Hz(float midi) {
    return Synth::MidiToHz(midi);
}

// A struck bell: the fundamental plus two inharmonic partials that die sooner.
void Bell(Synth& s, float midi, float at, float volume = 0.5f) {
    // The body of each partial is only 0.01 s long, so the ringing comes from the release: 0.6 s
    // for the fundamental, 0.25 s and 0.1 s for the partials above it.
    const float f = Hz(midi);
    s.Add({.wave = Wave::Sine,
           .frequency = f,
           .duration = 0.01f,
           .volume = volume,
           .envelope = {.attack = 0.002f, .decay = 0.01f, .sustain = 1.0f, .release = 0.6f}},
          at);
    s.Add({.wave = Wave::Sine,
           .frequency = f * 2.76f,
           .duration = 0.01f,
           .volume = volume * 0.3f,
           .envelope = {.attack = 0.002f, .decay = 0.01f, .sustain = 1.0f, .release = 0.25f}},
          at);
    s.Add({.wave = Wave::Sine,
           .frequency = f * 5.4f,
           .duration = 0.01f,
           .volume = volume * 0.12f,
           .envelope = {.attack = 0.002f, .decay = 0.01f, .sustain = 1.0f, .release = 0.1f}},
          at);
}

// Noise whose low-pass opens from 300 to 6000 Hz, so it brightens as it swells. Attack and release
// scale with the length: 0.25 s gives an attack of 0.15 s and a release of 0.175 s.
void Whoosh(Synth& s, float at, float seconds, float volume) {
    s.Add({.wave = Wave::Noise,
           .frequency = 44100,
           .duration = seconds,
           .volume = volume,
           .lowPass = 300,
           .lowPassEnd = 6000,
           .highPass = 150,
           .envelope = {.attack = seconds * 0.6f, .decay = 0.05f, .sustain = 0.8f, .release = seconds * 0.7f}},
          at);
}

// A short chirp that glides up by a factor of 1.5, a musical fifth. The clip's name holds the row
// but not the note, so two pitches of one row give two clips of the same name.
AudioClipPtr MakePickup(int row, float note) {
    Synth s(100 + static_cast<uint32_t>(row));
    const float f = Hz(note);
    s.Add({.wave = Wave::Square,
           .frequency = f,
           .frequencyEnd = f * 1.5f,
           .duration = 0.05f,
           .volume = 0.5f,
           .duty = 0.25f,
           .lowPass = 6000,
           .envelope = {.attack = 0.002f, .decay = 0.04f, .sustain = 0.5f, .release = 0.06f}});
    // This voice glides from 2f to 3f, an octave above the first at both ends, and enters 10 ms
    // later to add sparkle.
    s.Add({.wave = Wave::Sine,
           .frequency = f * 2,
           .frequencyEnd = f * 3,
           .duration = 0.04f,
           .volume = 0.25f,
           .envelope = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.4f, .release = 0.05f}},
          0.01f);
    return s.ToClip("Pickup" + std::to_string(row), 0.7f);
}

// size 0..2: the bigger, the longer and lower the rumble.
AudioClipPtr Explosion(int size) {
    // The size drives both length and darkness. Size 0 sweeps the noise to 120 Hz over 0.15 s with
    // a 0.4 s release; size 2 sweeps to 80 Hz over 0.45 s with a 1 s release.
    Synth s(200 + static_cast<uint32_t>(size));
    const float k = static_cast<float>(size);
    s.Add({.wave = Wave::Noise,
           .frequency = 3000,
           .frequencyEnd = 120 - 20 * k,
           .duration = 0.15f + 0.15f * k,
           .volume = 0.8f,
           .lowPass = 5000,
           .lowPassEnd = 300 - 50 * k,
           .envelope = {.attack = 0.003f, .decay = 0.1f, .sustain = 0.7f, .release = 0.4f + 0.3f * k}});
    // The low body of the blast: a sine falling from 110 to 35 Hz, whose sweep lengthens with the
    // size from 0.2 to 0.4 s.
    s.Add({.wave = Wave::Sine,
           .frequency = 110,
           .frequencyEnd = 35,
           .duration = 0.2f + 0.1f * k,
           .volume = 0.8f,
           .envelope = {.attack = 0.002f, .decay = 0.1f, .sustain = 0.6f, .release = 0.3f}});
    // A 0.04 s burst of high noise gives the blast its crack; it is the same for each size.
    s.Add({.wave = Wave::Noise,
           .frequency = 44100,
           .duration = 0.04f,
           .volume = 0.4f,
           .highPass = 2000,
           .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.5f, .release = 0.05f}});
    return s.ToClip("Explosion" + std::to_string(size), 0.85f);
}

// Two notes a fifth apart, 88 then 95, the second starting as the first one's 0.05 s body ends. A
// quieter triangle at 83, an octave below the second note, sounds from the start and binds them.
AudioClipPtr BonusPickup() {
    Synth s(3);
    const Envelope sparkle{.attack = 0.002f, .decay = 0.05f, .sustain = 0.5f, .release = 0.12f};
    s.Add({.wave = Wave::Sine, .frequency = Hz(88), .duration = 0.05f, .volume = 0.5f, .envelope = sparkle});
    s.Add({.wave = Wave::Sine, .frequency = Hz(95), .duration = 0.12f, .volume = 0.5f, .envelope = sparkle}, 0.05f);
    s.Add({.wave = Wave::Triangle, .frequency = Hz(83), .duration = 0.15f, .volume = 0.25f, .envelope = sparkle});
    return s.ToClip("BonusPickup", 0.7f);
}

// A fourth upwards, 83 to 88. The first note is cut off quickly, with a release of 0.01 s, and the
// second rings for 0.2 s.
AudioClipPtr Coin() {
    Synth s(4);
    s.Add({.wave = Wave::Square,
           .frequency = Hz(83),
           .duration = 0.05f,
           .volume = 0.4f,
           .lowPass = 5000,
           .envelope = {.attack = 0.001f, .decay = 0.02f, .sustain = 0.8f, .release = 0.01f}});
    s.Add({.wave = Wave::Square,
           .frequency = Hz(88),
           .duration = 0.06f,
           .volume = 0.4f,
           .lowPass = 5000,
           .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.5f, .release = 0.2f}},
          0.055f);
    return s.ToClip("Coin", 0.6f);
}

// A sine for the tone plus a faint square at the same pitch, whose overtones give it an edge. The
// start is in seconds, so callers can place several beeps in one clip.
void Beep(Synth& s, float at) {
    s.Add({.wave = Wave::Sine,
           .frequency = 1760,
           .duration = 0.07f,
           .volume = 0.5f,
           .envelope = {.attack = 0.003f, .decay = 0.02f, .sustain = 0.8f, .release = 0.03f}},
          at);
    s.Add({.wave = Wave::Square,
           .frequency = 1760,
           .duration = 0.07f,
           .volume = 0.08f,
           .lowPass = 4000,
           .envelope = {.attack = 0.003f, .decay = 0.02f, .sustain = 0.8f, .release = 0.03f}},
          at);
}

// The beeps start 0.14 s apart. One takes 0.07 s plus a 0.03 s release, which leaves about 0.04 s
// of silence, so they are heard as two.
AudioClipPtr TimerBeep() {
    Synth s(5);
    Beep(s, 0);
    Beep(s, 0.14f);
    return s.ToClip("TimerBeep", 0.6f);
}

// A rising C major chord of bells, 84, 88 and 91, closed by the same beep that TimerBeep uses, so
// the upgrade sounds related to the timer.
AudioClipPtr UpgradeTimer() {
    Synth s(6);
    Bell(s, 84, 0);
    Bell(s, 88, 0.07f);
    Bell(s, 91, 0.14f);
    Beep(s, 0.3f);
    return s.ToClip("UpgradeTimer", 0.7f);
}

// A saw climbs one octave from 43 to 55 while its low-pass opens, under bells on a G major chord.
// Both ends of the glide are G as well, so the glide and the bells agree.
AudioClipPtr UpgradePower() {
    Synth s(7);
    s.Add({.wave = Wave::Saw,
           .frequency = Hz(43),
           .frequencyEnd = Hz(55),
           .duration = 0.3f,
           .volume = 0.35f,
           .lowPass = 300,
           .lowPassEnd = 2500,
           .envelope = {.attack = 0.05f, .decay = 0.1f, .sustain = 0.7f, .release = 0.2f}});
    Bell(s, 79, 0.05f);
    Bell(s, 83, 0.12f);
    Bell(s, 86, 0.19f);
    Bell(s, 91, 0.26f);
    return s.ToClip("UpgradePower", 0.7f);
}

// Bells on an A major chord, 0.07 s apart, over a whoosh. The first waits 0.1 s so that the swell
// is heard before it.
AudioClipPtr UpgradeSize() {
    Synth s(8);
    Whoosh(s, 0, 0.25f, 0.3f);
    Bell(s, 76, 0.1f);
    Bell(s, 81, 0.17f);
    Bell(s, 85, 0.24f);
    Bell(s, 88, 0.31f);
    return s.ToClip("UpgradeSize", 0.7f);
}

AudioClipPtr Magnet() {
    Synth s(9);
    s.Add({.wave = Wave::Saw,
           .frequency = 220,
           .frequencyEnd = 440,
           .duration = 0.35f,
           .volume = 0.4f,
           .vibratoHz = 6,
           .vibratoSemitones = 0.5f,
           .lowPass = 1200,
           .envelope = {.attack = 0.03f, .decay = 0.1f, .sustain = 0.7f, .release = 0.15f}});
    Bell(s, 88, 0.3f, 0.4f);
    return s.ToClip("Magnet", 0.7f);
}

// Five bells climb a C major chord from 0 to 0.32 s. From 0.45 s on, six short notes alternate 100
// and 96 every 0.05 s, the last at 0.7 s, as a glitter on top.
AudioClipPtr Unlock() {
    Synth s(10);
    const int arpeggio[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) Bell(s, static_cast<float>(arpeggio[i]), 0.08f * static_cast<float>(i), 0.45f);
    for (int i = 0; i < 6; ++i)
        s.Add({.wave = Wave::Triangle,
               .frequency = Hz(i % 2 ? 96 : 100),
               .duration = 0.04f,
               .volume = 0.12f,
               .envelope = {.attack = 0.002f, .decay = 0.02f, .sustain = 0.6f, .release = 0.05f}},
              0.45f + 0.05f * static_cast<float>(i));
    return s.ToClip("Unlock", 0.7f);
}

// Whoosh and tone share one length, 0.35 s, so they swell together while the tone rises two
// octaves from 200 to 800 Hz.
AudioClipPtr SizeUp() {
    Synth s(11);
    Whoosh(s, 0, 0.35f, 0.5f);
    s.Add({.wave = Wave::Triangle,
           .frequency = 200,
           .frequencyEnd = 800,
           .duration = 0.35f,
           .volume = 0.25f,
           .envelope = {.attack = 0.05f, .decay = 0.1f, .sustain = 0.8f, .release = 0.15f}});
    return s.ToClip("SizeUp", 0.7f);
}

// At 150 bpm a beat lasts 0.4 s. Notes are given as start, length and pitch, the first two in
// beats; the melody climbs 67, 72, 76, 79 and ends on a held 79.
AudioClipPtr WinFanfare() {
    Synth s(12);
    const Tone brass{.wave = Wave::Saw,
                     .frequency = 440,
                     .volume = 0.35f,
                     .vibratoHz = 5,
                     .vibratoSemitones = 0.08f,
                     .lowPass = 2500,
                     .envelope = {.attack = 0.02f, .decay = 0.08f, .sustain = 0.75f, .release = 0.15f}};
    s.AddNotes(brass,
               {{0, 0.33f, 67}, {0.33f, 0.33f, 72}, {0.67f, 0.33f, 76}, {1, 1, 79}, {2, 0.33f, 76}, {2.33f, 1.67f, 79}},
               150);
    const Tone pad{.wave = Wave::Triangle,
                   .frequency = 440,
                   .volume = 0.2f,
                   .envelope = {.attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.3f}};
    // The C major chord enters with the melody's final note at beat 2.33 and lasts exactly as
    // long, up to beat 4.
    s.AddNotes(pad, {{2.33f, 1.67f, 60}, {2.33f, 1.67f, 64}, {2.33f, 1.67f, 67}}, 150);
    // The cymbal-like noise falls on that same final note. Add wants seconds, so the beat is
    // converted by hand: 2.33 * 60 / 150 is about 0.93 s. A change of tempo must be made here and
    // in both AddNotes calls.
    s.Add({.wave = Wave::Noise,
           .frequency = 44100,
           .duration = 0.05f,
           .volume = 0.2f,
           .highPass = 5000,
           .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.5f, .release = 0.6f}},
          2.33f * 60 / 150);
    return s.ToClip("WinFanfare", 0.8f);
}

AudioClipPtr LoseSting() {
    Synth s(13);
    const Tone horn{.wave = Wave::Triangle,
                    .frequency = 440,
                    .volume = 0.45f,
                    .vibratoHz = 5.5f,
                    .vibratoSemitones = 0.15f,
                    .envelope = {.attack = 0.02f, .decay = 0.1f, .sustain = 0.8f, .release = 0.3f}};
    const std::vector<Note> fall{{0, 0.5f, 67}, {0.5f, 0.5f, 66}, {1, 0.5f, 65}, {1.5f, 2, 64}};
    s.AddNotes(horn, fall, 100);
    // Copied from the horn, so vibrato and envelope stay equal and the two voices move as one; the
    // quiet square only adds a nasal colour.
    Tone reed = horn;
    reed.wave = Wave::Square;
    reed.volume = 0.12f;
    reed.lowPass = 1500;
    s.AddNotes(reed, fall, 100);
    return s.ToClip("LoseSting", 0.75f);
}

// Three layers of 1 s each, all falling in pitch: a wavering saw that drops an octave, rough
// noise, and a square near 50 Hz as the floor. The saw's low-pass closes from 900 to 400 Hz, so
// the roar darkens as it falls.
AudioClipPtr BossRoar() {
    Synth s(14);
    s.Add({.wave = Wave::Saw,
           .frequency = 110,
           .frequencyEnd = 55,
           .duration = 1.0f,
           .volume = 0.5f,
           .vibratoHz = 7,
           .vibratoSemitones = 1,
           .lowPass = 900,
           .lowPassEnd = 400,
           .envelope = {.attack = 0.08f, .decay = 0.2f, .sustain = 0.8f, .release = 0.4f}});
    s.Add({.wave = Wave::Noise,
           .frequency = 400,
           .frequencyEnd = 150,
           .duration = 1.0f,
           .volume = 0.35f,
           .lowPass = 1500,
           .envelope = {.attack = 0.05f, .decay = 0.2f, .sustain = 0.7f, .release = 0.4f}});
    s.Add({.wave = Wave::Square,
           .frequency = 55,
           .frequencyEnd = 45,
           .duration = 1.0f,
           .volume = 0.2f,
           .lowPass = 300,
           .envelope = {.attack = 0.1f, .decay = 0.2f, .sustain = 0.8f, .release = 0.4f}});
    return s.ToClip("BossRoar", 0.85f);
}

// A sine dropping from 90 to 30 Hz within 0.15 s is the weight of the blow; noise under a closing
// low-pass adds a dull impact without hiss.
AudioClipPtr BossThud() {
    Synth s(15);
    s.Add({.wave = Wave::Sine,
           .frequency = 90,
           .frequencyEnd = 30,
           .duration = 0.15f,
           .volume = 0.9f,
           .envelope = {.attack = 0.002f, .decay = 0.1f, .sustain = 0.7f, .release = 0.35f}});
    s.Add({.wave = Wave::Noise,
           .frequency = 44100,
           .duration = 0.06f,
           .volume = 0.4f,
           .lowPass = 600,
           .lowPassEnd = 100,
           .envelope = {.attack = 0.001f, .decay = 0.05f, .sustain = 0.5f, .release = 0.15f}});
    return s.ToClip("BossThud", 0.85f);
}

// Tone and noise bodies last only 8 and 5 ms, too short to be heard as a note, so the result is a
// tick.
AudioClipPtr UiClick() {
    Synth s(16);
    s.Add({.wave = Wave::Square,
           .frequency = 1800,
           .duration = 0.008f,
           .volume = 0.4f,
           .lowPass = 6000,
           .envelope = {.attack = 0.001f, .decay = 0.005f, .sustain = 0.6f, .release = 0.02f}});
    s.Add({.wave = Wave::Noise,
           .frequency = 44100,
           .duration = 0.005f,
           .volume = 0.2f,
           .highPass = 3000,
           .envelope = {.attack = 0.001f, .decay = 0.003f, .sustain = 0.5f, .release = 0.015f}});
    return s.ToClip("UiClick", 0.6f);
}

// Drums of one beat: kick on it, hat on the off-beat, snare on the back beats.
void Drums(Synth& s, int beats, float bpm, float volume, bool extraKicks) {
    // Seconds per beat, since the voices below are placed in seconds; bpm must not be zero.
    const float beat = 60.0f / bpm;
    for (int b = 0; b < beats; ++b) {
        const float at = static_cast<float>(b) * beat;
        s.Add({.wave = Wave::Sine,
               .frequency = 150,
               .frequencyEnd = 45,
               .duration = 0.1f,
               .volume = volume,
               .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.7f, .release = 0.08f}},
              at);
        // An extra kick half a beat after the fourth beat of each bar pushes into the next one. At
        // 140 bpm the first comes at 3.5 beats, which is 1.5 s.
        if (extraKicks && b % 4 == 3)
            s.Add({.wave = Wave::Sine,
                   .frequency = 150,
                   .frequencyEnd = 45,
                   .duration = 0.08f,
                   .volume = volume * 0.8f,
                   .envelope = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.7f, .release = 0.06f}},
                  at + beat * 0.5f);
        s.Add({.wave = Wave::Noise,
               .frequency = 44100,
               .duration = 0.015f,
               .volume = volume * 0.25f,
               .highPass = 6000,
               .envelope = {.attack = 0.001f, .decay = 0.01f, .sustain = 0.5f, .release = 0.03f}},
              at + beat * 0.5f);
        // Beats are counted from 0, so the odd ones are the second and fourth of a bar.
        if (b % 2 == 1)
            s.Add({.wave = Wave::Noise,
                   .frequency = 44100,
                   .duration = 0.06f,
                   .volume = volume * 0.5f,
                   .lowPass = 6000,
                   .highPass = 1200,
                   .envelope = {.attack = 0.001f, .decay = 0.04f, .sustain = 0.4f, .release = 0.1f}},
                  at);
    }
}

// Four bars of eighth notes alternating each chord's root and its octave.
std::vector<Note> Bass(const int (&roots)[4], bool straight) {
    // The octave jump is for the non-straight form only; a straight bass repeats the root. Each
    // note lasts 0.4 of its 0.5 beat, which separates the strokes, and off-beats have weight 0.8.
    // With root 45 in bar 1, k = 3 gives start 5.5 and pitch 57, or 45 when straight.
    std::vector<Note> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int k = 0; k < 8; ++k)
            notes.push_back({static_cast<float>(bar * 4) + 0.5f * static_cast<float>(k), 0.4f,
                             roots[bar] + (!straight && k % 2 ? 12 : 0), k % 2 ? 0.8f : 1.0f});
    return notes;
}

// A 16-beat loop of four bars: bass, soft chords, a square lead and drums. The layers are tied
// only by beat numbers and tempo, so the roots, the chords and the melody have to be changed
// together.
AudioClipPtr MusicGameplay() {
    Synth s(17);
    constexpr float bpm = 120;
    const int roots[4] = {48, 45, 41, 43};  // C, Am, F, G
    s.AddNotes({.wave = Wave::Triangle,
                .frequency = 440,
                .volume = 0.45f,
                .envelope = {.attack = 0.005f, .decay = 0.05f, .sustain = 0.8f, .release = 0.05f}},
               Bass(roots, false), bpm);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    std::vector<Note> pad;
    // One chord per bar, its three notes together. A length of 3.8 beats lets go shortly before
    // the next chord starts.
    for (int bar = 0; bar < 4; ++bar)
        for (int n : chords[bar]) pad.push_back({static_cast<float>(bar * 4), 3.8f, n});
    s.AddNotes({.wave = Wave::Triangle,
                .frequency = 440,
                .volume = 0.08f,
                .lowPass = 2000,
                .envelope = {.attack = 0.2f, .decay = 0.5f, .sustain = 0.7f, .release = 0.3f}},
               pad, bpm);
    const std::vector<Note> melody{
        {0, 0.5f, 76},     {0.5f, 0.5f, 79}, {1, 0.5f, 81},     {1.5f, 0.5f, 79},  {2, 1, 76},
        {3, 0.5f, 74},     {3.5f, 0.5f, 72}, {4, 0.5f, 72},     {4.5f, 0.5f, 76},  {5, 1, 81},
        {6, 0.5f, 79},     {6.5f, 0.5f, 76}, {7, 1, 72},        {8, 0.5f, 77},     {8.5f, 0.5f, 81},
        {9, 1, 84},        {10, 0.5f, 81},   {10.5f, 0.5f, 77}, {11, 1, 76},       {12, 0.5f, 74},
        {12.5f, 0.5f, 79}, {13, 1, 83},      {14, 0.5f, 81},    {14.5f, 0.5f, 79}, {15, 1, 74}};
    s.AddNotes({.wave = Wave::Square,
                .frequency = 440,
                .volume = 0.18f,
                .duty = 0.25f,
                .lowPass = 3000,
                .envelope = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.6f, .release = 0.08f}},
               melody, bpm);
    Drums(s, 16, bpm, 0.4f, false);
    // The length is passed as whole beats, 16 * 60 / 120 = 8 s, so that the looped clip comes
    // round on the beat. The last melody note ends exactly at beat 16, and its release would run
    // past that.
    return s.ToClip("MusicGameplay", 0.7f, 16 * 60.0f / bpm);
}

// Built like the gameplay loop but at 140 bpm, with a straight saw bass, extra kicks and no chord
// layer.
AudioClipPtr MusicBoss() {
    Synth s(18);
    constexpr float bpm = 140;
    const int roots[4] = {33, 29, 31, 28};  // Am, F, G, E, low
    s.AddNotes({.wave = Wave::Saw,
                .frequency = 440,
                .volume = 0.4f,
                .lowPass = 700,
                .envelope = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.6f, .release = 0.04f}},
               Bass(roots, true), bpm);
    // The riff spells out the bass's chords bar by bar. The 68 in the last bar belongs to E major,
    // which pulls back to the A minor of bar one when the loop restarts.
    const std::vector<Note> riff{
        {0, 0.5f, 69},     {0.5f, 0.5f, 64},  {1, 0.5f, 60},    {1.5f, 0.5f, 64}, {2, 0.5f, 69},     {2.5f, 0.5f, 71},
        {3, 1, 72},        {4, 0.5f, 72},     {4.5f, 0.5f, 69}, {5, 0.5f, 65},    {5.5f, 0.5f, 69},  {6, 0.5f, 72},
        {6.5f, 0.5f, 74},  {7, 1, 76},        {8, 0.5f, 74},    {8.5f, 0.5f, 71}, {9, 0.5f, 67},     {9.5f, 0.5f, 71},
        {10, 0.5f, 74},    {10.5f, 0.5f, 76}, {11, 1, 74},      {12, 0.5f, 71},   {12.5f, 0.5f, 68}, {13, 0.5f, 64},
        {13.5f, 0.5f, 68}, {14, 1, 71},       {15, 0.5f, 68},   {15.5f, 0.5f, 64}};
    s.AddNotes({.wave = Wave::Square,
                .frequency = 440,
                .volume = 0.16f,
                .duty = 0.5f,
                .lowPass = 2500,
                .envelope = {.attack = 0.005f, .decay = 0.06f, .sustain = 0.6f, .release = 0.06f}},
               riff, bpm);
    Drums(s, 16, bpm, 0.5f, true);
    // 16 beats at 140 bpm are about 6.86 s.
    return s.ToClip("MusicBoss", 0.7f, 16 * 60.0f / bpm);
}
}  // namespace

// Synthesises the whole set anew on each call; Shared is the cheap way in. Pickup blips are left
// out because they depend on a weapon's row and pitch. The index in explosions equals the size,
// which Configure relies on.
GameSounds GameSounds::Build() {
    GameSounds g;
    for (int k = 0; k < 3; ++k) g.explosions[static_cast<size_t>(k)] = Explosion(k);
    g.bonusPickup = BonusPickup();
    g.coin = Coin();
    g.timerBeep = TimerBeep();
    g.upgradeTimer = UpgradeTimer();
    g.upgradePower = UpgradePower();
    g.upgradeSize = UpgradeSize();
    g.magnet = Magnet();
    g.unlock = Unlock();
    g.sizeUp = SizeUp();
    g.winFanfare = WinFanfare();
    g.loseSting = LoseSting();
    g.bossRoar = BossRoar();
    g.bossThud = BossThud();
    g.uiClick = UiClick();
    g.musicGameplay = MusicGameplay();
    g.musicBoss = MusicBoss();
    return g;
}

AudioClipPtr GameSounds::Pickup(int row, float note) {
    static std::mutex lock;
    static std::map<std::pair<int, float>, AudioClipPtr> made;
    // Held during synthesis too, so two threads asking for the same blip cannot both make it; the
    // price is that callers for other blips wait as well.
    std::lock_guard<std::mutex> hold(lock);
    // A new key starts as a null pointer, which marks a clip still to be made. The pitch is
    // compared as an exact float, so 64 and 64.5 are separate entries.
    AudioClipPtr& clip = made[{row, note}];
    if (!clip) clip = MakePickup(row, note);
    return clip;
}

const GameSounds& GameSounds::Shared() {
    // Initialising a local static is thread-safe in C++, so concurrent first calls build the set
    // once.
    static const GameSounds sounds = Build();
    return sounds;
}

std::vector<AudioClipPtr> GameSounds::All() const {
    std::vector<AudioClipPtr> all(explosions.begin(), explosions.end());
    // Listed by hand, after the three explosions: a new clip member must be added here as well as
    // in Build. Pickup blips are not included.
    for (const AudioClipPtr& c : {bonusPickup, coin, timerBeep, upgradeTimer, upgradePower, upgradeSize, magnet, unlock,
                                  sizeUp, winFanfare, loseSting, bossRoar, bossThud, uiClick, musicGameplay, musicBoss})
        all.push_back(c);
    return all;
}

void GameSounds::Configure(AudioManager& m, const std::vector<WeaponSound>& weapons) const {
    // The general collect sound borrows the first weapon's blip; with no weapons its clip is null.
    AudioClipPtr firstPickup = weapons.empty() ? nullptr : Pickup(weapons[0].row, weapons[0].pickupNote);
    m.audioData = {{AudioType::ItemCollect, firstPickup},
                   {AudioType::BonusItemCollect, bonusPickup},
                   {AudioType::Coin, coin},
                   {AudioType::Upgrade_Timer, upgradeTimer},
                   {AudioType::Upgrade_Power, upgradePower},
                   {AudioType::Upgrade_Size, upgradeSize},
                   {AudioType::Powerup_Timer, timerBeep},
                   {AudioType::Powerup_Magnet, magnet},
                   {AudioType::Unlock, unlock},
                   {AudioType::Success, winFanfare},
                   {AudioType::SizeUp, sizeUp}};
    // Entries are emptied first, so a repeated call does not pile up clips. They follow the
    // position in weapons, not WeaponSound::row, which only selects the blip.
    m.weaponAudioData.assign(weapons.size(), {});
    for (size_t r = 0; r < weapons.size(); ++r) {
        const WeaponSound& ws = weapons[r];
        WeaponAudioData& w = m.weaponAudioData[r];
        w.audioClipData.push_back({Pickup(ws.row, ws.pickupNote), 0.7f});
        // A number outside 0..2, such as the default -1, leaves the weapon with its blip alone.
        // The test for negatives must come before the cast to size_t, which would turn -1 into a
        // huge index.
        if (ws.explosion >= 0 && ws.explosion < static_cast<int>(explosions.size()))
            w.audioClipData.push_back({explosions[static_cast<size_t>(ws.explosion)], ws.explosionVolume});
        w.playDelay = ws.delay;  // a rumble takes longer to die away than a blip
    }
    m.uiClick = uiClick;
    m.bgMusicGameplay = musicGameplay;
    m.bgMusicBoss = musicBoss;
    // Without a music source the clips above are still set. With one, it starts out on the
    // gameplay loop at half volume.
    if (AudioSource* music = m.bgMusicSource.get()) {
        music->clip = musicGameplay;
        music->loop = true;
        music->volume = 0.5f;
    }
}

}  // namespace gp
