// Behaviour: routine and delayed-call plumbing into its engine's scheduler.
#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/time/scheduler.h"

namespace tf {

// The token's number is never used; only its lifetime matters, as it ends with the behaviour.
Behaviour::Behaviour() : token_(std::make_shared<int>(0)) {}

// Sharing the other's token would let it outlive its own behaviour, so the copy makes a new one.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), enabled(other.enabled), token_(std::make_shared<int>(0)) {}

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled && gameObject() && gameObject()->activeInHierarchy();
}

// The scheduler of the behaviour's engine (the current one for a behaviour on no object).
static Scheduler& SchedulerOf(const Behaviour* b) {
    // An object without a host also falls back to the current one, and Current() aborts when no
    // host is alive.
    ObjectHost* host = b->gameObject() ? b->gameObject()->host() : nullptr;
    return (host ? *host : ObjectHost::Current()).scheduler();
}

void Behaviour::StartCoroutine(Routine routine) {
    if (!routine) return;
    // The routine is started with an empty name, so it has none to be stopped by;
    // StopAllCoroutines takes no name.
    SchedulerOf(this).Start({token_, this}, std::move(routine), {});
}

void Behaviour::StartCoroutine(std::string_view name) {
    auto it = routines_.find(name);
    if (it == routines_.end()) {
        log::Warn("no routine named " + std::string(name));
        return;
    }
    // The factory runs at every start, so each start gets a Routine of its own.
    SchedulerOf(this).Start({token_, this}, it->second(), std::string(name));
}

void Behaviour::StopCoroutine(std::string_view name) { SchedulerOf(this).Stop(this, name); }
void Behaviour::StopAllCoroutines() { SchedulerOf(this).Stop(this, {}); }
bool Behaviour::IsRunning(std::string_view name) const { return SchedulerOf(this).IsRunning(this, name); }

// The method is looked up now, not when the delay ends, so an unknown name warns at once and
// schedules nothing.
void Behaviour::Invoke(std::string_view name, float delaySeconds) {
    auto it = methods_.find(name);
    if (it == methods_.end()) {
        log::Warn("no method named " + std::string(name));
        return;
    }
    SchedulerOf(this).Invoke({token_, this}, std::string(name), it->second, delaySeconds);
}

bool Behaviour::IsInvoking(std::string_view name) const { return SchedulerOf(this).IsInvoking(this, name); }
void Behaviour::CancelInvoke(std::string_view name) { SchedulerOf(this).Cancel(this, name); }
void Behaviour::CancelInvoke() { SchedulerOf(this).Cancel(this, {}); }

// Registering a name again replaces its factory; routines already made from the old one are not
// touched here.
void Behaviour::RegisterRoutine(std::string name, std::function<Routine()> factory) {
    routines_[std::move(name)] = std::move(factory);
}

void Behaviour::RegisterMethod(std::string name, std::function<void()> method) {
    methods_[std::move(name)] = std::move(method);
}

}  // namespace tf
