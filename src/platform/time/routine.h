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
//   SomeRoutine()        another routine, run to its end: its first step runs at
//                        once, inside the co_await, and the caller goes on in the
//                        step in which it ends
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
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        // A routine awaiting another: the scheduler resumes the innermost one
        // (`inner`), and one that ends hands control back to its `outer`.
        Handle outer{}, inner{};
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            coro::coroutine_handle<> await_suspend(Handle h) const noexcept {
                Handle outer = h.promise().outer;
                if (!outer) return coro::noop_coroutine();
                outer.promise().inner = {};
                return outer;
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    // The routine the scheduler resumes next: the innermost one being awaited.
    static Handle Innermost(Handle h) {
        while (h && h.promise().inner) h = h.promise().inner;
        return h;
    }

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

    // Awaiting a routine runs it to its end. The awaiter owns the inner frame, and
    // lives in the outer one, so destroying the outer routine destroys the inner too.
    struct Awaiter {
        Handle inner;
        Awaiter(Handle h) : inner(h) {}
        Awaiter(Awaiter&& other) noexcept : inner(std::exchange(other.inner, {})) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter() {
            if (inner) inner.destroy();
        }
        bool await_ready() const noexcept { return !inner; }
        coro::coroutine_handle<> await_suspend(Handle outer) noexcept {
            inner.promise().outer = outer;
            outer.promise().inner = inner;
            return inner;  // its first step runs now
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter(Release()); }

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
