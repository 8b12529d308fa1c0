// Desktop consent SDK: the stored answer decides whether the form is required.
#include "platform/sdk/local_consent.h"

#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

// Keeps one consent answer in the store and puts up a form while there is none. Update only posts
// a success. LoadAndShowConsentFormIfRequired does the same when an answer is stored, and
// otherwise goes to ShowForm, which parks the completion in formDone_. The form's button leads to
// Answer, which saves the status, closes the form and posts the parked completion.
LocalConsentSdk::LocalConsentSdk(MainThreadQueue& queue, Store& store, LocalScreens* screens)
    : queue_(queue), store_(store), screens_(screens) {}

LocalConsentSdk::Status LocalConsentSdk::status() const {
    const std::int32_t v = store_.GetInt(kStatusKey);
    // A stored value other than 1 or 2, such as 3, counts as Unknown, so the form is required
    // again.
    return v == 1 ? Status::Obtained : v == 2 ? Status::Refused : Status::Unknown;
}

void LocalConsentSdk::SetStatus(Status s) {
    store_.SetInt(kStatusKey, static_cast<std::int32_t>(s));
    store_.Save();
}

void LocalConsentSdk::Update(std::function<void(MaybeError)> done) {
    trace::Emit("sdk", "consent.Update");
    queue_.Post(alive_, [done = std::move(done)] { if (done) done(std::nullopt); });
}

void LocalConsentSdk::LoadAndShowConsentFormIfRequired(std::function<void(MaybeError)> done) {
    trace::Emit("sdk", "consent.LoadAndShowConsentFormIfRequired");
    if (status() != Status::Unknown) {
        queue_.Post(alive_, [done = std::move(done)] { if (done) done(std::nullopt); });
        return;
    }
    ShowForm(std::move(done));
}

void LocalConsentSdk::ShowForm(std::function<void(MaybeError)> done) {
    if (!screens_ || !Engine::HasCurrent()) {
        queue_.Post(alive_, [done = std::move(done)] {
            if (done) done(SdkError{"no screen to show the consent form on"});
        });
        return;
    }
    if (form_) {
        // Already on screen: the earlier caller is answered too, with the same answer.
        auto earlier = std::move(formDone_);
        formDone_ = [earlier = std::move(earlier), done = std::move(done)](MaybeError e) {
            if (earlier) earlier(e);
            if (done) done(e);
        };
        return;
    }
    trace::Emit("sdk", "consent.form shown");
    formDone_ = std::move(done);
    // The form outlives scene changes and may outlive this object, so its callback checks the
    // token before it touches this.
    std::weak_ptr<int> alive = alive_;
    Engine& e = Engine::Current();
    GameObject* form = screens_->BuildConsentForm(e, [this, alive](bool consent) {
        if (alive.lock()) Answer(consent);
    });
    // It stays until answered, whatever scene comes next: the flow waits for it.
    e.DontDestroyOnLoad(form);
    form_ = Ref<GameObject>(form);
}

void LocalConsentSdk::Answer(bool consent) {
    trace::Emit("sdk", std::string("consent.answer ") + (consent ? "Consent" : "Do not consent"));
    // Saved before the completion is posted, so a caller that asks CanRequestAds from its
    // completion sees the new answer.
    SetStatus(consent ? Status::Obtained : Status::Refused);
    if (GameObject* go = form_.get()) go->engine()->Destroy(go);
    form_ = nullptr;
    queue_.Post(alive_, [done = std::move(formDone_)] { if (done) done(std::nullopt); });
    // A moved-from std::function has an unspecified state; clearing it keeps the old callback out
    // of the next form.
    formDone_ = nullptr;
}

}  // namespace tf
