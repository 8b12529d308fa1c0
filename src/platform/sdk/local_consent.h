// The desktop consent SDK: on first run it shows a consent form ("Consent" /
// "Do not consent") and remembers the answer in its own store; the settings
// popup can show the form again to change it. Adverts may be requested only
// after "Consent". Completions go through the main-thread queue with this SDK's
// liveness token.
#pragma once
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/local_screens.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/store/store.h"

namespace tf {

class LocalConsentSdk : public ConsentSdk {
public:
    // The stored answer: none yet (the form is required), given, or refused.
    enum class Status { Unknown = 0, Obtained = 1, Refused = 2 };
    static constexpr const char* kStatusKey = "consent/status";

    LocalConsentSdk(MainThreadQueue& queue, Store& store, LocalScreens* screens);
    void Update(std::function<void(MaybeError)> done) override;
    void LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> done) override;
    bool CanRequestAds() const override { return status() == Status::Obtained; }

    Status status() const;
    void SetStatus(Status s);  // remembered at once
    // The form again, whatever the stored answer; done (if any) follows the answer.
    void ShowForm(std::function<void(MaybeError)> done);
    GameObject* openForm() const { return form_.get(); }

private:
    void Answer(bool consent);
    MainThreadQueue& queue_;
    Store& store_;
    LocalScreens* screens_;
    Ref<GameObject> form_;
    std::function<void(MaybeError)> formDone_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tf
