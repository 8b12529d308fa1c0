// The engine's scenes: builders by index and the load that replaces one scene by
// another (persistent objects are kept; templates always go). A load asked for
// during a frame happens at its end; the new objects wake once the builder is done.
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/engine.h"

namespace tf {

void Engine::RegisterScene(int index, SceneBuilder builder) {
    sceneBuilders_.emplace_back(index, std::move(builder));
}

void Engine::LoadScene(int index) {
    trace::Emit("scene-request", std::to_string(index));
    requestedScene_ = index;
}

void Engine::LoadSceneNow(int index) { DoSceneLoad(index); }

void Engine::DoSceneLoad(int index) {
    const SceneBuilder* builder = nullptr;
    for (auto& [i, b] : sceneBuilders_)
        if (i == index) builder = &b;
    if (!builder) {
        log::Warn("no scene with index " + std::to_string(index));
        return;
    }
    if (activeScene_ >= 0 && onSceneUnload) onSceneUnload();
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->destroyed_ && !go->parent_ && !go->persistent_) roots.push_back(go);
    for (GameObject* go : roots) DestroyNow(go);
    for (GameObject* t : templates_) {
        handles::Retire(t->handle_);
        t->destroyed_ = true;
    }
    templates_.clear();
    CollectGarbage();
    activeScene_ = index;
    trace::Emit("scene", std::to_string(index));
    ++batchDepth_;
    buildingScene_ = true;
    std::size_t firstNew = objects_.size();
    (*builder)(*this);
    buildingScene_ = false;
    --batchDepth_;
    std::vector<GameObject*> created(objects_.begin() + static_cast<std::ptrdiff_t>(firstNew), objects_.end());
    for (GameObject* go : created)
        if (!go->parent_) AwakeObject(go);
    std::vector<Behaviour*> all = behaviours_;
    for (Behaviour* b : all)
        if (b && b->token_) b->OnSceneLoaded(index);
    changed_ = true;
}

}  // namespace tf
