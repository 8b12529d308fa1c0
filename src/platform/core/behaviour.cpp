// Behaviour: routine and delayed-call plumbing into the engine.
#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

// Looks names up in the behaviour's own tables and passes the work to an engine with this
// behaviour as owner. The running routines and pending calls are kept by the engine, so stopping
// and asking go there too. An unknown name only logs a warning.
Behaviour::Behaviour() : token_(std::make_shared<int>(0)) {}

// The copy needs its own token: a shared one would live until both behaviours were gone, and weak
// references to it would not expire with the first.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), enabled(other.enabled), token_(std::make_shared<int>(0)) {}

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled && gameObject() && gameObject()->activeInHierarchy();
}

// A behaviour not yet attached to an object has no engine of its own, so the current one serves.
static Engine* EngineOf(const Behaviour* b) {
    return b->gameObject() && b->gameObject()->engine() ? b->gameObject()->engine() : &Engine::Current();
}

void Behaviour::StartCoroutine(Routine routine) {
    if (!routine) return;
    EngineOf(this)->StartRoutine(this, std::move(routine), {});
}

void Behaviour::StartCoroutine(std::string_view name) {
    auto it = routines_.find(name);
    if (it == routines_.end()) {
        log::Warn("no routine named " + std::string(name));
        return;
    }
    // The factory is called for each start, so every start gets a routine of its own.
    EngineOf(this)->StartRoutine(this, it->second(), std::string(name));
}

void Behaviour::StopCoroutine(std::string_view name) { EngineOf(this)->StopRoutines(this, name); }
void Behaviour::StopAllCoroutines() { EngineOf(this)->StopRoutines(this, {}); }
bool Behaviour::IsRunning(std::string_view name) const { return EngineOf(this)->IsRoutineRunning(this, name); }

void Behaviour::Invoke(std::string_view name, float delaySeconds) {
    auto it = methods_.find(name);
    if (it == methods_.end()) {
        log::Warn("no method named " + std::string(name));
        return;
    }
    EngineOf(this)->AddInvoke(this, std::string(name), it->second, delaySeconds);
}

bool Behaviour::IsInvoking(std::string_view name) const { return EngineOf(this)->IsInvoking(this, name); }
void Behaviour::CancelInvoke(std::string_view name) { EngineOf(this)->CancelInvokes(this, name); }
void Behaviour::CancelInvoke() { EngineOf(this)->CancelInvokes(this, {}); }

void Behaviour::RegisterRoutine(std::string name, std::function<Routine()> factory) {
    // Registering a name again replaces the earlier entry.
    routines_[std::move(name)] = std::move(factory);
}

void Behaviour::RegisterMethod(std::string name, std::function<void()> method) {
    methods_[std::move(name)] = std::move(method);
}

}  // namespace tf
