// Routines: C++20 coroutines that a behaviour runs across frames.
//
//   Routine Blink() { Show(); co_await WaitForSeconds{0.1f}; Hide(); }
//
// A Routine is created suspended; Behaviour::StartCoroutine runs its first step
// at once, inside the call, and the engine resumes it when its wait is over:
//   WaitForSeconds{t}   scaled game time; resumes on the first frame whose clock is
//                        at or past start + t (compared in double, 1e-6 tolerance)
//   NextFrame{}          the next frame's routine step
//   WaitForEndOfFrame{}  after this frame has been drawn
// A routine is owned by its behaviour and destroyed with it; it never resumes
// after its owner is gone. Known compiler traps: never co_await inside a braced
// initializer, and put capturing lambdas in a named local before a co_await.
#pragma once
#include "platform/time/coroutine.h"
#include <exception>
#include <utility>

namespace tf {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // The scheduler takes ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

namespace detail {
template <WaitKind Kind>
struct WaitAwaiter {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter<WaitKind::Seconds> operator co_await() const noexcept { return {seconds}; }
};
struct NextFrame {
    detail::WaitAwaiter<WaitKind::NextFrame> operator co_await() const noexcept { return {}; }
};
struct WaitForEndOfFrame {
    detail::WaitAwaiter<WaitKind::EndOfFrame> operator co_await() const noexcept { return {}; }
};

}  // namespace tf
