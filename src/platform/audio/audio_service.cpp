// Audio service on OpenAL (device or loopback) with a silent fallback that keeps identical
// bookkeeping. Invariants: one OpenAL source per live voice, deleted when the voice is stopped or
// reclaimed; gains and listener gain are clamped to [0, 1] here rather than trusting AL_MAX_GAIN;
// the context is made current before every AL call so two services can coexist (tests do this).
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// A library without the extension header (the browser's OpenAL) has no loopback
// device either; its pieces are named here so the code builds, and the run-time
// extension check then reports it missing.
using LPALCLOOPBACKOPENDEVICESOFT = ALCdevice* (*)(const ALCchar*);
using LPALCISRENDERFORMATSUPPORTEDSOFT = ALCboolean (*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
constexpr ALCenum ALC_SHORT_SOFT = 0x1402, ALC_FLOAT_SOFT = 0x1406, ALC_STEREO_SOFT = 0x1501,
                  ALC_FORMAT_CHANNELS_SOFT = 0x1990, ALC_FORMAT_TYPE_SOFT = 0x1991, ALC_HRTF_SOFT = 0x1992,
                  ALC_OUTPUT_LIMITER_SOFT = 0x199A;
// The browser's context takes no attributes beyond the basic ones.
#define TF_PLAYBACK_ATTRS nullptr
#endif
#ifndef TF_PLAYBACK_ATTRS
// No effect sends (nothing here uses effects): the context's voices, made all at
// once, would each carry the state of two (0x20003: ALC_MAX_AUXILIARY_SENDS).
constexpr ALCint kNoSends[] = {0x20003, 0, 0};
#define TF_PLAYBACK_ATTRS kNoSends
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/audio/audio_service_detail.h"
#include "platform/audio/audio_settings.h"
#include "platform/core/log.h"
#include "platform/core/save_report.h"
#include "platform/core/trace.h"

namespace tf {
namespace {

// OpenAL Soft tries its JACK back end first wherever it was built with one, and
// merely trying it loads the JACK client and its database library (about 2 MiB of
// the game's memory) on every start. A desktop game plays through PulseAudio,
// PipeWire or ALSA, so JACK is left out unless the player chose back ends
// (ALSOFT_DRIVERS, read when OpenAL is first used). Called on the main thread
// before any OpenAL call, when no other thread reads the environment.
void LeaveOutJackUnlessAsked() {
#ifndef __EMSCRIPTEN__
    static bool once = [] { return setenv("ALSOFT_DRIVERS", "-jack,", 0) == 0; }();
    (void)once;
#endif
}

constexpr int kSfx = 0;
constexpr int kBgm = 1;
constexpr int kLoopbackRate = 44100;
// Silent mode has no device clock, so a sound lasts a number of Update calls (frames at 60 Hz).
// Frame counting keeps headless runs reproducible, which a wall clock would not.
constexpr double kSilentFrameRate = 60.0;
// Far beyond anything the game asks for; keeps AL_PITCH valid (> 0) and the resampler sane.
constexpr float kMinPitch = 1.0f / 64.0f;
constexpr float kMaxPitch = 16.0f;

std::optional<int> BusIndex(std::string_view bus) {
    if (bus == "SFX") return kSfx;
    if (bus == "Bgm") return kBgm;
    return std::nullopt;
}

// Volumes are multipliers: anything that is not a positive number means "silent".
float CleanVolume(float v) { return v > 0 && !std::isnan(v) ? v : 0.0f; }
float ClampGain(float g) { return g > 0 ? std::min(g, 1.0f) : 0.0f; }  // NaN fails g > 0
float CleanPitch(float p) { return p > 0 && std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f; }

// A sound of the bank. Its samples are synthesized when it is first played (a
// silent loop never needs them), and handed to OpenAL once there is a device.
struct Clip {
    int bus = kSfx;
    bool loop = false;
    double seconds = 0;
    const SoundData* data = nullptr;  // null until synthesized
    ALuint buffer = 0;                // 0 in silent mode
    bool failed = false;              // OpenAL refused it: plays as silence
};

struct Voice {
    int bus = kSfx;
    float volume = 1;
    bool loop = false;
    ALuint source = 0;          // OpenAL modes
    std::uint64_t endFrame = 0; // silent mode: first Update count at which a one-shot is over
    float pitch = 1;
    Clip* clip = nullptr;
    std::string name;
};

class MixerService final : public AudioService {
public:
    MixerService(const AudioOptions& options, const char* deviceName) : settingsFile_(options.settingsFile), sounds_(options.sounds) {
        LoadSettings();
        // A real device is opened after the first frame (at the first Update): probing
        // one can take tens of milliseconds that the first picture should not wait for.
        // Until then sounds are kept as in silent mode; loops still playing then start.
        if (options.output == AudioOptions::Output::Device) {
            devicePending_ = true;
            deviceName_ = deviceName ? deviceName : "";
            namedDevice_ = deviceName != nullptr;
        } else if (options.output == AudioOptions::Output::Loopback) {
            OpenLoopback();
            Configure();
        }
        LoadClips();
    }

    ~MixerService() override {
        if (!context_) return;
        Bind();
        for (auto& [handle, voice] : voices_) {
            alSourceStop(voice.source);
            alDeleteSources(1, &voice.source);
        }
        for (auto& [name, clip] : clips_)
            if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    SoundHandle Play(std::string_view name, float volume, float pitch) override {
        const SoundHandle handle = next_++;
        trace::Emit("sound", trace::Quote(name) + " volume=" + trace::Num(volume) + " pitch=" + trace::Num(pitch) +
                                 " handle=" + std::to_string(handle));
        auto it = clips_.find(name);
        if (it == clips_.end()) {
            if (warnedSounds_.insert(std::string(name)).second) log::Warn("unknown sound: " + std::string(name));
            return handle;
        }
        Clip& clip = it->second;
        // A silent loop never ends, so it needs no samples (the title music, before
        // the device is open, is not synthesized on the first frame).
        if (context_ || !clip.loop) Prepare(it->first, clip);
        const float p = CleanPitch(pitch);
        Voice voice;
        voice.bus = clip.bus;
        voice.volume = CleanVolume(volume);
        voice.loop = clip.loop;
        voice.pitch = p;
        voice.clip = &clip;
        voice.name = it->first;
        if (!context_ || clip.failed) {
            voice.endFrame = frames_ + static_cast<std::uint64_t>(std::ceil(clip.seconds / p * kSilentFrameRate));
            voices_.emplace(handle, voice);
            return handle;
        }
        if (Start(voice)) voices_.emplace(handle, voice);
        return handle;
    }

    void Stop(SoundHandle handle) override {
        auto it = voices_.find(handle);
        if (it == voices_.end()) return;
        if (Playing(it->second)) trace::Emit("sound-stop", "handle=" + std::to_string(handle));
        Release(it->second);
        voices_.erase(it);
    }

    void StopLoops() override {
        std::vector<SoundHandle> loops;
        for (auto& [handle, voice] : voices_)
            if (voice.loop) loops.push_back(handle);
        std::sort(loops.begin(), loops.end());
        for (SoundHandle h : loops) Stop(h);
    }

    bool IsPlaying(SoundHandle handle) const override {
        auto it = voices_.find(handle);
        return it != voices_.end() && Playing(it->second);
    }

    void SetBusVolume(std::string_view bus, float volume) override {
        const auto index = KnownBus(bus);
        if (!index) return;
        busVolume_[*index] = CleanVolume(volume);
        ApplyGains(*index);
    }

    float GetBusVolume(std::string_view bus) const override {
        const auto index = KnownBus(bus);
        return index ? busVolume_[*index] : 0.0f;
    }

    void SetMusicVolume(float volume) override {
        musicVolume_ = CleanVolume(volume);
        ApplyGains(kBgm);
    }

    float GetMusicVolume() const override { return musicVolume_; }

    void PersistBusVolume(std::string_view bus, float volume) override {
        const auto index = KnownBus(bus);
        if (!index) return;
        SetBusVolume(bus, volume);
        (*index == kSfx ? stored_.sfx : stored_.bgm) = busVolume_[*index];
        SaveSettings();
    }

    void PersistMusicVolume(float volume) override {
        SetMusicVolume(volume);
        stored_.music = musicVolume_;
        SaveSettings();
    }

    void SetListenerVolume(float volume) override {
        listenerVolume_ = ClampGain(volume);
        if (!context_) return;
        Bind();
        alListenerf(AL_GAIN, listenerVolume_);
    }

    void Update() override {
        if (devicePending_) OpenPendingDevice();
        ++frames_;
        Reclaim();
    }

    std::vector<float> RenderForTest(int frames) override {
        if (!render_ || frames <= 0) return {};
        Bind();
        const auto count = static_cast<std::size_t>(frames) * 2;
        std::vector<float> out(count);
        if (renderType_ == ALC_FLOAT_SOFT) {
            render_(device_, out.data(), frames);
        } else {
            std::vector<ALshort> pcm(count);
            render_(device_, pcm.data(), frames);
            std::transform(pcm.begin(), pcm.end(), out.begin(), [](ALshort s) { return s / 32768.0f; });
        }
        return out;
    }

private:
    void Configure() {
        if (!context_) return;
        Bind();
        alDistanceModel(AL_NONE);  // a 2D game: no distance attenuation, sources sit on the listener
        alListenerf(AL_GAIN, listenerVolume_);
    }

    // Synthesizes the clip's samples if not yet done, and uploads them once there is a device.
    void Prepare(const std::string& name, Clip& clip) {
        if (!clip.data) {
            clip.data = sounds_.Get(name);
            if (!clip.data) return;
            clip.seconds = clip.data->sampleRate > 0
                               ? static_cast<double>(clip.data->samples.size()) / clip.data->sampleRate
                               : 0.0;
        }
        if (!context_ || clip.buffer || clip.failed) return;
        Bind();
        alGetError();
        alGenBuffers(1, &clip.buffer);
        alBufferData(clip.buffer, AL_FORMAT_MONO16, clip.data->samples.data(),
                     static_cast<ALsizei>(clip.data->samples.size() * sizeof(std::int16_t)), clip.data->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            log::Warn("could not load sound: " + name);
            alDeleteBuffers(1, &clip.buffer);
            clip.buffer = 0;
            clip.failed = true;
        }
    }

    // Gives the voice an OpenAL source playing its clip; false when none is free.
    bool Start(Voice& voice) {
        Bind();
        if (!NewSource(voice.source)) {
            Reclaim();  // the pool may be full of finished one-shots since the last Update
            if (!NewSource(voice.source)) {
                if (!warnedSources_) log::Warn("too many sounds at once; extra sounds are dropped");
                warnedSources_ = true;
                return false;
            }
        }
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(voice.clip->buffer));
        alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0, 0, 0);
        alSourcef(voice.source, AL_PITCH, voice.pitch);
        alSourcef(voice.source, AL_GAIN, GainFor(voice));
        alSourcePlay(voice.source);
        return true;
    }

    // After the first frame: the device opens, and loops already playing silently
    // (the scene's music) start for real; one-shots started before are left out.
    void OpenPendingDevice() {
        devicePending_ = false;
        OpenDevice(namedDevice_ ? deviceName_.c_str() : nullptr);
        if (!context_) return;
        Configure();
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            if (!v.loop || !v.clip) {
                it = voices_.erase(it);
                continue;
            }
            Prepare(v.name, *v.clip);
            if (v.clip->failed || !Start(v)) {
                it = voices_.erase(it);
                continue;
            }
            ++it;
        }
    }

    void OpenDevice(const char* deviceName) {
        LeaveOutJackUnlessAsked();
        device_ = alcOpenDevice(deviceName);
        if (device_) context_ = alcCreateContext(device_, TF_PLAYBACK_ATTRS);
        if (!context_) {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            log::Warn("no audio device; running silently");
        }
    }

    void OpenLoopback() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            log::Warn("audio loopback unavailable (no ALC_SOFT_loopback); running silently");
            return;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open && supported && render) device_ = open(nullptr);
        if (device_) {
            if (supported(device_, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) renderType_ = ALC_FLOAT_SOFT;
            else if (supported(device_, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) renderType_ = ALC_SHORT_SOFT;
            else renderType_ = 0;
            // No HRTF and no limiter: tests measure gains, and both would reshape the signal.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, renderType_,
                                    ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                                    ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
            if (renderType_) context_ = alcCreateContext(device_, attrs);
        }
        if (!context_) {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            log::Warn("audio loopback could not be opened; running silently");
            return;
        }
        render_ = render;
    }

    void LoadClips() {
        for (const SoundListing& s : sounds_.listing()) {
            Clip clip;
            clip.bus = BusIndex(s.bus).value_or(kSfx);
            clip.loop = s.loop;
            clips_.emplace(s.name, clip);
        }
    }

    void LoadSettings() {
        const audio::LoadResult loaded = audio::LoadVolumes(settingsFile_);
        if (!loaded.problem.empty()) {
            log::Warn("audio settings " + settingsFile_.string() + " ignored (" + loaded.problem +
                      "); using default volumes");
            return;
        }
        stored_ = loaded.volumes;
        busVolume_[kSfx] = stored_.sfx.value_or(1.0f);
        busVolume_[kBgm] = stored_.bgm.value_or(1.0f);
        musicVolume_ = stored_.music.value_or(1.0f);
    }

    void SaveSettings() {
        if (settingsFile_.empty()) return;
        const std::string problem = audio::SaveVolumes(settingsFile_, stored_);
        save_report::Record(save_report::File::SoundSettings, problem.empty());
        if (problem.empty()) return;
        // A slider drag can persist many times a second; one line is enough to tell the player.
        if (!warnedSave_) log::Warn("could not save audio settings to " + settingsFile_.string() + ": " + problem);
        warnedSave_ = true;
    }

    std::optional<int> KnownBus(std::string_view bus) const {
        const auto index = BusIndex(bus);
        if (!index && warnedBuses_.insert(std::string(bus)).second) log::Warn("unknown audio bus: " + std::string(bus));
        return index;
    }

    void Bind() const {
        if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    }

    static bool NewSource(ALuint& source) {
        alGetError();
        alGenSources(1, &source);
        return alGetError() == AL_NO_ERROR;
    }

    float GainFor(const Voice& v) const {
        float g = v.volume * busVolume_[v.bus];
        if (v.bus == kBgm) g *= musicVolume_;
        return ClampGain(g);
    }

    void ApplyGains(int bus) {
        if (!context_) return;
        Bind();
        for (auto& [handle, voice] : voices_)
            if (voice.bus == bus) alSourcef(voice.source, AL_GAIN, GainFor(voice));
    }

    bool Playing(const Voice& v) const {
        if (!context_) return v.loop || frames_ < v.endFrame;
        Bind();
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    void Release(Voice& v) {
        if (!context_) return;
        Bind();
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }

    void Reclaim() {
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (Playing(it->second)) {
                ++it;
                continue;
            }
            Release(it->second);
            it = voices_.erase(it);
        }
    }

    std::filesystem::path settingsFile_;
    SoundBankSource sounds_;
    audio::StoredVolumes stored_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;  // null means silent mode
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCint renderType_ = 0;
    std::map<std::string, Clip, std::less<>> clips_;  // node-based: voices point into it
    bool devicePending_ = false;  // a real device is to be opened at the first Update
    bool namedDevice_ = false;
    std::string deviceName_;
    std::map<SoundHandle, Voice> voices_;
    SoundHandle next_ = 1;
    std::array<float, 2> busVolume_{1.0f, 1.0f};
    float musicVolume_ = 1.0f;
    float listenerVolume_ = 1.0f;
    std::uint64_t frames_ = 0;  // Update calls so far: silent mode's clock
    mutable std::set<std::string, std::less<>> warnedBuses_;
    std::set<std::string, std::less<>> warnedSounds_;
    bool warnedSources_ = false;
    bool warnedSave_ = false;
};

}  // namespace

std::unique_ptr<AudioService> CreateAudioService(const AudioOptions& options) {
    return std::make_unique<MixerService>(options, nullptr);
}

namespace audio {
std::unique_ptr<AudioService> CreateAudioServiceOnDevice(const AudioOptions& options, const char* deviceName) {
    return std::make_unique<MixerService>(options, deviceName);
}
}  // namespace audio

}  // namespace tf
