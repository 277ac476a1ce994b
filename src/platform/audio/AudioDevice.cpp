/*
 * Plays voices either through an SDL mixer callback or, without a device, by moving their
 * positions on the game's clock. Open picks the mode; from then on the device thread drives Mix,
 * or Update does the advancing. Both end in AdvanceLocked, which moves positions and drops
 * finished voices, so a voice's presence in the list is what makes it active. The game thread and
 * the device thread share that list under one mutex.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/window/SdlLibrary.h"

namespace gp {

std::atomic<float> AudioListener::volume{1.0f};
AudioDevice* AudioDevice::current = nullptr;
GP_ON_SHUTDOWN({ AudioListener::volume = 1.0f; });

namespace {
// A gain that is not finite, infinity included, becomes silence rather than full volume.
float SafeGain(float g) {
    return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : 0.0f;
}
// Below this a voice would practically stall; above it it is only noise.
float SafePitch(float p) {
    // The lower bound keeps pitch positive, so positions only move forward and a negative one is
    // free to mark an ended voice.
    return std::isfinite(p) ? std::clamp(p, 0.05f, 4.0f) : 1.0f;
}

// Initialises SDL audio with `driver` (null: SDL's own choice, which honours
// SDL_AUDIODRIVER) and opens the mixer on it.
bool TryOpen(const sdl::Api& sdl, const sdl::MixerApi& mix, const char* driver, std::string& reason) {
    // Override priority beats the environment variable, which would otherwise win over the
    // requested driver. The hint is reset below so that it does not outlast this attempt.
    if (driver) sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool ok = sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // The final 0 allows no change of format, so SDL converts if the hardware differs and the
    // callback can rely on stereo floats at kSampleRate.
    if (ok && mix.Mix_OpenAudioDevice(AudioDevice::kSampleRate, AUDIO_F32SYS, AudioDevice::kChannels, 1024, nullptr,
                                      0) != 0) {
        ok = false;
        // Balances the successful init above, leaving audio shut down for a second attempt with
        // another driver.
        sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!ok) reason = sdl.SDL_GetError();
    if (driver) sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return ok;
}
}  // namespace

AudioDevice::AudioDevice() {
    // The first device alive takes the slot; a later one does not displace it, and the destructor
    // clears the slot only for its holder.
    if (!current) current = this;
}

AudioDevice::~AudioDevice() {
    Close();
    if (current == this) current = nullptr;
}

bool AudioDevice::Open(bool headless) {
    Close();
    // Headless is the state until a device has really opened, so each early return below leaves
    // the clock-driven mode in force.
    _headless = true;
    if (headless) return true;
    std::string reason;
    const sdl::MixerApi* mix = sdl::LoadMixer(reason);
    const sdl::Api* sdl = mix ? sdl::Load(reason) : nullptr;
    if (!sdl) {
        Log::Error("No audio library loaded (" + reason + "); sound runs without a device");
        return false;
    }
    bool ok = TryOpen(*sdl, *mix, nullptr, reason);
    if (!ok) {
        Log::Warning("No audio device opened (" + reason + "); using SDL's dummy audio driver, nothing will be heard");
        ok = TryOpen(*sdl, *mix, "dummy", reason);
    }
    if (!ok) {
        Log::Error("The dummy audio driver failed too (" + reason + "); sound runs without a device");
        return false;
    }
    const char* name = sdl->SDL_GetCurrentAudioDriver();
    _driver = name ? name : "";
    _headless = false;
    _open = true;
    // Hooked last, because the device thread may call back from this moment on.
    mix->Mix_HookMusic(&AudioDevice::Callback, this);
    return true;
}

void AudioDevice::Close() {
    if (_open) {
        // Open loaded both for good, so these cannot fail here.
        std::string unused;
        const sdl::MixerApi* mix = sdl::LoadMixer(unused);
        const sdl::Api* sdl = sdl::Load(unused);
        mix->Mix_HookMusic(nullptr, nullptr);  // waits for a running callback
        mix->Mix_CloseAudio();
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _open = false;
    }
    _driver.clear();
    _headless = true;
    // Locked only after the hook is gone. Holding the mutex while unhooking could deadlock: this
    // thread would wait for the callback while the callback waited in Mix for the mutex.
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.clear();
}

void AudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    // A stereo float frame is 8 bytes, so 8192 bytes are 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
    static_cast<AudioDevice*>(self)->Mix(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::Update(float unscaledDt) {
    // Written as a negated comparison so that a NaN delta is refused along with zero and negative
    // ones.
    if (!_headless || !(unscaledDt > 0)) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _pendingFrames += static_cast<double>(unscaledDt) * kSampleRate;
    // Only whole frames are passed on. A delta of 0.0167 s is 736.47 frames: 736 advance the
    // voices now and about 0.47 waits for the next call.
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    AdvanceLocked(whole);
}

// The caller must hold _mutex.
void AudioDevice::AdvanceLocked(double frames) {
    for (Voice& v : _voices) {
        if (v.paused) continue;
        const double length = static_cast<double>(v.clip->frames());
        // Converts output frames to clip frames: 441 output frames of a 22050 Hz clip at pitch 1
        // move it by 220.5.
        v.position += frames * v.pitch * v.clip->frequency() / kSampleRate;
        // The remainder keeps a loop in phase: position 1030 in a 1000-frame clip becomes 30.
        // StartVoice refuses empty clips, so the divisor is not zero. A one-shot gets -1, which
        // the erase below looks for.
        if (v.position >= length) v.position = v.loop ? std::fmod(v.position, length) : -1;
    }
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.position < 0; }),
                  _voices.end());
}

void AudioDevice::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    // Read once per buffer, so a volume change takes effect from the next call.
    const float master = SafeGain(AudioListener::volume.load(std::memory_order_relaxed));
    std::lock_guard<std::mutex> lock(_mutex);
    for (Voice& v : _voices) {
        if (v.paused) continue;
        const float gain = v.gain * master;
        if (gain <= 0) continue;  // silent voices still move on below
        const std::vector<float>& s = v.clip->samples();
        const size_t ch = static_cast<size_t>(v.clip->channels());
        const size_t length = v.clip->frames();
        const double step = static_cast<double>(v.pitch) * v.clip->frequency() / kSampleRate;
        // Works on a copy; AdvanceLocked moves the real position once after the loop, for audible
        // and silent voices alike.
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= static_cast<double>(length)) {
                if (!v.loop) break;
                pos = std::fmod(pos, static_cast<double>(length));
            }
            const size_t i0 = static_cast<size_t>(pos);
            size_t i1 = i0 + 1;
            float tail = 1.0f;  // a one-shot fades into silence past its last frame
            // The last frame has no successor: a loop blends into frame 0, while a one-shot blends
            // towards zero.
            if (i1 >= length) {
                i1 = v.loop ? 0 : i0;
                tail = v.loop ? 1.0f : 0.0f;
            }
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            for (size_t c = 0; c < kChannels; ++c) {
                // A mono clip has only channel 0, so it feeds both outputs; stereo maps straight
                // across.
                const size_t src = std::min(c, ch - 1);
                const float a = s[i0 * ch + src];
                const float b = s[i1 * ch + src] * tail;
                // Linear interpolation: at position 2.25 the result is 0.75 of frame 2 plus 0.25
                // of frame 3.
                out[static_cast<size_t>(i) * kChannels + c] += (a + (b - a) * frac) * gain;
            }
            pos += step;
        }
    }
    AdvanceLocked(frames);
    // Clamped after summing, since voices add up: two at 0.8 make 1.6, which becomes 1.0.
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Returns a pointer into _voices, valid only while the lock is held and the list is unchanged.
AudioDevice::Voice* AudioDevice::Find(VoiceId id) {
    for (Voice& v : _voices)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioDevice::Voice* AudioDevice::Find(VoiceId id) const {
    for (const Voice& v : _voices)
        if (v.id == id) return &v;
    return nullptr;
}

AudioDevice::VoiceId AudioDevice::StartVoice(const AudioClipPtr& clip, float gain, float pitch, bool loop) {
    if (!clip || clip->frames() == 0) return 0;
    // A deferred clip is made here, on the caller's thread, never inside the
    // device callback; headless nothing reads the samples.
    if (!_headless) clip->samples();
    // Taken after the samples are made, so a slow generator does not hold up the device thread.
    std::lock_guard<std::mutex> lock(_mutex);
    if (_voices.size() >= kMaxVoices) {
        // Voices are appended and erasing keeps their order, so the first match is the oldest.
        // Paused one-shots can be cut as well.
        auto oldest = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == _voices.end()) {
            Log::Warning("Audio: " + std::to_string(kMaxVoices) + " looping voices already play; '" + clip->name() +
                         "' is not started");
            return 0;
        }
        _voices.erase(oldest);
    }
    Voice v;
    // Ids start at 1 and count up, so 0 stays free to mean no voice and a stale id does not reach
    // a newer voice.
    v.id = _nextId++;
    v.clip = clip;
    v.gain = SafeGain(gain);
    v.pitch = SafePitch(pitch);
    v.loop = loop;
    _voices.push_back(std::move(v));
    return _voices.back().id;
}

// Keeps the playing position, so gain, pitch and looping can change mid-sound. An id that has
// ended or been cut is ignored.
void AudioDevice::SetVoice(VoiceId id, float gain, float pitch, bool loop) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = Find(id)) {
        v->gain = SafeGain(gain);
        v->pitch = SafePitch(pitch);
        v->loop = loop;
    }
}

void AudioDevice::PauseVoice(VoiceId id, bool paused) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Voice* v = Find(id)) v->paused = paused;
}

void AudioDevice::StopVoice(VoiceId id) {
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; }),
                  _voices.end());
}

bool AudioDevice::IsVoiceActive(VoiceId id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return Find(id) != nullptr;
}

bool AudioDevice::IsVoicePaused(VoiceId id) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const Voice* v = Find(id);
    return v && v->paused;
}

size_t AudioDevice::ActiveVoiceCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _voices.size();
}

}  // namespace gp
