// The coroutine support library under one name: the standard header where the
// library has it, the earlier experimental one where it does not (some WebAssembly
// tool chains), so routines read the same on every build.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace tf::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace tf::coro
#else
#include <experimental/coroutine>
namespace tf::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tf::coro
#endif
