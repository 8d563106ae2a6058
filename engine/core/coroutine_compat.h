#pragma once
// The web toolchain's libc++ only ships the pre-standard coroutine header;
// everything else includes this file and uses Engine::coro.

#include <version>

// Asked of the library, not the platform: std coroutines when it has them.
#if defined(__cpp_lib_coroutine)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::coro
#else
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::coro
#endif
