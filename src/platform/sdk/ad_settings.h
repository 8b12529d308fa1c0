// The player's own advert choices, offered by the settings popup on the desktop:
// the consent form again (the answer can be changed at any time) and a switch
// that turns the house adverts off.
#pragma once

namespace tf {

class AdSettings {
public:
    virtual ~AdSettings() = default;
    virtual void ShowPrivacyOptionsForm() = 0;
    virtual bool consentGiven() const = 0;
    virtual bool houseAdsEnabled() const = 0;
    virtual void SetHouseAdsEnabled(bool on) = 0;  // remembered
};

}  // namespace tf
