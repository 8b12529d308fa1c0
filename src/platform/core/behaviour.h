// Behaviour: a component with lifecycle steps, routines and delayed calls.
// Steps run in creation order (see engine.h for the frame order). Routines and
// delayed calls can be started by name through a small per-class table that the
// behaviour fills in its constructor; they belong to the behaviour and die with it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/time/routine.h"

namespace tf {

// "Nothing is due until input arrives", for the idle questions below and in engine.h.
inline constexpr double kNothingDue = 1e30;

class Behaviour : public Component {
public:
    Behaviour();
    Behaviour(const Behaviour& other);  // copies of templates start fresh: no routines, no tables
    ~Behaviour() override;
    bool IsBehaviour() const override { return true; }

    virtual void Awake() {}
    virtual void Start() {}
    // The plain Update notes that it was called, so a behaviour with no Update of
    // its own never keeps an idle window awake (an override must not call it).
    virtual void Update() { plainUpdate_ = true; }
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The window lost or got back the keyboard focus; the app stays in the foreground.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnGUI() {}
    virtual void OnSceneLoaded(int /*sceneIndex*/) {}
    // Game seconds until this behaviour's Update could next do anything without new
    // input: 0 (every frame, the safe default for an Update of its own), or a
    // deadline, or kNothingDue for a behaviour that only reacts to input or to
    // state that other due work changes. Lets an idle window sleep.
    virtual double SecondsUntilUpdateNeeded() const { return plainUpdate_ ? kNothingDue : 0; }

    bool enabled = true;
    bool isActiveAndEnabled() const;

    // Routines. The first step runs inside the call.
    void StartCoroutine(Routine routine);
    void StartCoroutine(std::string_view name);  // from the routine table; traced
    void StopCoroutine(std::string_view name);   // stops every routine started under that name
    void StopAllCoroutines();
    bool IsRunning(std::string_view name) const;

    // Delayed calls by name, in scaled game time.
    void Invoke(std::string_view name, float delaySeconds);
    bool IsInvoking(std::string_view name) const;
    void CancelInvoke(std::string_view name);
    void CancelInvoke();

    // Liveness token: the scheduler holds a weak reference and never resumes a
    // routine, or runs a call, whose owner has gone.
    std::weak_ptr<void> token() const { return token_; }

protected:
    void RegisterRoutine(std::string name, std::function<Routine()> factory);
    void RegisterMethod(std::string name, std::function<void()> method);

private:
    friend class Engine;
    std::shared_ptr<int> token_;
    std::map<std::string, std::function<Routine()>, std::less<>> routines_;
    std::map<std::string, std::function<void()>, std::less<>> methods_;
    bool awoken_ = false;
    bool started_ = false;
    bool wasEnabled_ = false;  // OnEnable has been sent and OnDisable not yet
    bool plainUpdate_ = false;  // Update is the do-nothing one
    std::uint64_t serial_ = 0;
};

}  // namespace tf
