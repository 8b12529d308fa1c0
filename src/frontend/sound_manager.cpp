// SoundManager: the sound switch.
#include "frontend/sound_manager.h"

#include "platform/service_locator.h"
#include "platform/engine.h"

namespace tf {

SoundManager* SoundManager::instance() {
    // Created on first use; later calls return the same object while the reference holds.
    if (!_instance) {
        GameObject* go = Engine::Current().CreateObject("SoundManager");
        _instance = Ref<SoundManager>(go->AddComponent<SoundManager>());
    }
    return _instance.get();
}

void SoundManager::setSountOn(bool onOff) {
    // On restores fixed levels, not the earlier ones: an SFX bus at 1.0 goes to 0 when switched
    // off and to 4.0 when switched on.
    float sfx = onOff ? kSfxVolume : 0.0f;
    float bgm = onOff ? kBgmVolume : 0.0f;
    AudioService& audio = Audio();
    audio.SetBusVolume("SFX", sfx);
    audio.SetBusVolume("Bgm", bgm);
    audio.PersistBusVolume("SFX", sfx);
    audio.PersistBusVolume("Bgm", bgm);
}

}  // namespace tf
