// SoundManager: switches all sound on or off through the audio service's buses;
// the audio service keeps the volumes across runs, so nothing is stored here.
// One per scene that asks for it, on an object it creates for itself.
#pragma once
#include "platform/core/behaviour.h"

namespace tf {

class SoundManager : public Behaviour {
public:
    static constexpr float kSfxVolume = 4.0f;
    static constexpr float kBgmVolume = 2.0f;
    static SoundManager* instance();
    void setSountOn(bool onOff);

private:
    static inline Ref<SoundManager> _instance;
};

}  // namespace tf
