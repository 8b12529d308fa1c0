// Audio service: plays the sound bank on two buses ("SFX", "Bgm") through OpenAL, or keeps the
// same bookkeeping silently when no device is available. Invariants: handles start at 1, only
// grow and are never reused (0 means "no sound"); every gain handed to OpenAL is in [0, 1];
// every Play emits one "sound" trace event whatever the outcome. Main thread only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/sound_data.h"

namespace tf {

using SoundHandle = std::uint32_t;  // 0 means "no sound"

struct AudioOptions {
    // Device: real output, falling back to Silent (one warning) when no device can be opened.
    // Silent: no output; a sound "plays" for its length, measured in Update calls at 1/60 s each.
    // Loopback: OpenAL Soft loopback device (ALC_SOFT_loopback), 44100 Hz stereo, pulled by
    // RenderForTest; falls back to Silent (one warning) when the extension is missing.
    enum class Output { Device, Silent, Loopback };
    Output output = Output::Device;
    std::filesystem::path settingsFile;  // where bus volumes and the music volume persist; empty = not persisted
    SoundBankSource sounds;              // the sounds it can play; none when empty (every Play then finds nothing)
};

class AudioService {
public:
    virtual ~AudioService() = default;
    virtual SoundHandle Play(std::string_view name, float volume = 1.f, float pitch = 1.f) = 0;
    virtual void Stop(SoundHandle handle) = 0;  // stopping 0 or a finished handle is harmless
    // Stops every looping sound (music, ticking): what a scene played dies with it.
    virtual void StopLoops() = 0;
    virtual bool IsPlaying(SoundHandle handle) const = 0;
    virtual void SetBusVolume(std::string_view bus, float volume) = 0;  // applies at once to sounds already playing
    virtual float GetBusVolume(std::string_view bus) const = 0;         // unknown bus: 0 and a warning once
    virtual void SetMusicVolume(float volume) = 0;  // music master volume, multiplies the Bgm bus for music
    virtual float GetMusicVolume() const = 0;
    // Sets the volume now and remembers it across runs (settings file rewritten at once, atomically).
    virtual void PersistBusVolume(std::string_view bus, float volume) = 0;
    virtual void PersistMusicVolume(float volume) = 0;
    virtual void SetListenerVolume(float volume) = 0;  // master listener gain
    virtual void Update() = 0;  // once per frame: reclaims finished one-shot sounds
    // Loopback only (others return empty): render n frames of the mix as interleaved stereo floats.
    virtual std::vector<float> RenderForTest(int frames) {
        (void)frames;
        return {};
    }
};

std::unique_ptr<AudioService> CreateAudioService(const AudioOptions& options);

}  // namespace tf
