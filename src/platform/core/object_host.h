// What a GameObject and a Behaviour ask of the engine that owns them: to note that
// the picture changed, to wake or put to sleep the behaviours of an object that was
// shown or hidden, to take in a new behaviour, and the scheduler of its routines
// and delayed calls. The engine is the one host; core/ knows it only through this,
// so core/ sits below the engine and never includes it.
//
// Invariant: hosts register themselves while they live; the most recently made one
// still alive is the current one, whatever order hosts die in.
#pragma once

namespace tf {

class Behaviour;
class Engine;
class GameObject;
class Scheduler;

class ObjectHost {
public:
    ObjectHost(const ObjectHost&) = delete;
    ObjectHost& operator=(const ObjectHost&) = delete;

    Engine* engine() const { return engine_; }
    void MarkChanged() { changed_ = true; }
    virtual Scheduler& scheduler() = 0;

    // The host game code talks to: the most recently made one still alive. With
    // none alive, reaching for one is a program's mistake: it stops with a message.
    static ObjectHost& Current();
    static bool HasCurrent();

protected:
    explicit ObjectHost(Engine* engine);
    virtual ~ObjectHost();

    friend class GameObject;
    // The object just became active (or inactive) in the hierarchy.
    virtual void OnActivated(GameObject* go) = 0;
    virtual void OnDeactivated(GameObject* go) = 0;
    // A behaviour was attached to a scene object.
    virtual void RegisterBehaviour(Behaviour* b) = 0;

    bool changed_ = true;  // the picture changed since it was last drawn

private:
    Engine* engine_;
};

}  // namespace tf
