// SettingPop: the settings popup with separate music and sound-effect checkboxes
// and a close button that dismisses it through UIManager.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

namespace tf {

class SettingPop : public Cloneable<SettingPop, Behaviour> {
public:
    static constexpr float bgmOnVolume = 0.5f;
    static constexpr float sfxOnVolume = 1.0f;
    Toggle* bgmCheckBox = nullptr;
    Toggle* sfxCheckBox = nullptr;

    void Start() override;
    void OnBGMToggle();
    void OnSFXToggle();
    void OnCloseButton();

private:
    void WireAdvertChoices();
};

}  // namespace tf
