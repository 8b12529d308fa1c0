// An audio service that traces every volume change before handing it on, so a
// scenario shows which bus or music volume was set or recorded, in which order
// (trace kind "volume": `set "SFX" 4`, `persist "Bgm" 0`, `set music 0.5`, ...).
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_service.h"
#include "platform/core/trace.h"

namespace tf {

class TracedAudio : public AudioService {
public:
    explicit TracedAudio(std::unique_ptr<AudioService> inner) : inner_(std::move(inner)) {}
    SoundHandle Play(std::string_view name, float volume, float pitch) override { return inner_->Play(name, volume, pitch); }
    void Stop(SoundHandle handle) override { inner_->Stop(handle); }
    void StopLoops() override { inner_->StopLoops(); }
    bool IsPlaying(SoundHandle handle) const override { return inner_->IsPlaying(handle); }
    void SetBusVolume(std::string_view bus, float volume) override {
        Emit("set", trace::Quote(bus), volume);
        inner_->SetBusVolume(bus, volume);
    }
    float GetBusVolume(std::string_view bus) const override { return inner_->GetBusVolume(bus); }
    void SetMusicVolume(float volume) override {
        Emit("set", "music", volume);
        inner_->SetMusicVolume(volume);
    }
    float GetMusicVolume() const override { return inner_->GetMusicVolume(); }
    void PersistBusVolume(std::string_view bus, float volume) override {
        Emit("persist", trace::Quote(bus), volume);
        inner_->PersistBusVolume(bus, volume);
    }
    void PersistMusicVolume(float volume) override {
        Emit("persist", "music", volume);
        inner_->PersistMusicVolume(volume);
    }
    void SetListenerVolume(float volume) override { inner_->SetListenerVolume(volume); }
    void Update() override { inner_->Update(); }

private:
    static void Emit(const char* what, const std::string& target, float volume) {
        trace::Emit("volume", std::string(what) + " " + target + " " + trace::Num(volume));
    }
    std::unique_ptr<AudioService> inner_;
};

}  // namespace tf
