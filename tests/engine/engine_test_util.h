// Shared fixture pieces for engine tests: a behaviour that runs lambdas and a
// renderer that notes when frames are drawn.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace tf::test {

// Lets engine tests record what happens and in what order. A test points this at its own vector;
// NoteRenderer::Render then logs each drawn frame through Note, and lambdas hung on a Probe can
// log to the same list, so callbacks and drawing fall into one sequence. The pointer does not own
// the vector, so it must be cleared before the vector dies.
inline std::vector<std::string>* g_events = nullptr;
inline void Note(std::string e) {
    if (g_events) g_events->push_back(std::move(e));
}

class Probe : public Behaviour {
public:
    std::function<void()> onAwake, onStart, onUpdate, onEnable, onDisable, onDestroy;
    std::function<Routine()> named;
    // Calling an empty std::function throws, so hooks that a test leaves unset are skipped.
    void Awake() override { if (onAwake) onAwake(); }
    void Start() override { if (onStart) onStart(); }
    void Update() override { if (onUpdate) onUpdate(); }
    void OnEnable() override { if (onEnable) onEnable(); }
    void OnDisable() override { if (onDisable) onDisable(); }
    void OnDestroy() override { if (onDestroy) onDestroy(); }
    void AddRoutine(std::string name, std::function<Routine()> f) { RegisterRoutine(std::move(name), std::move(f)); }
    void AddMethod(std::string name, std::function<void()> f) { RegisterMethod(std::move(name), std::move(f)); }
};

class NoteRenderer : public Renderer {
public:
    int frames = 0;
    void Render(const DrawList&) override {
        ++frames;
        Note("draw");
    }
    bool SavePng(const std::string&, std::string&) override { return false; }
};

constexpr double kStep = 1.0 / 60.0;

inline void RunFrames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Frame(kStep);
}

}  // namespace tf::test
