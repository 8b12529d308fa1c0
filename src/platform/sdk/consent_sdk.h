// The user-consent SDK as the advertising controller uses it, in the order of
// its flow: update the consent information, show the consent form if one is
// required, then ask whether adverts may be requested. Completions arrive on a
// later frame on the main thread.
#pragma once
#include <functional>

#include "platform/sdk/sdk_types.h"

namespace tf {

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    // With default request parameters; reports an error or none.
    virtual void Update(std::function<void(MaybeError)> done) = 0;
    // Reports once the form is dismissed, or at once (on a later frame) when none is required.
    virtual void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> done) = 0;
    virtual bool CanRequestAds() const = 0;
};

}  // namespace tf
