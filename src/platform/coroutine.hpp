#pragma once

// The coroutine names the engine uses, from <coroutine> where the standard
// library has it. Older libc++ (13, as the WebAssembly toolchain ships it)
// has them only under std::experimental; there they are brought into std.
// clang then finds the traits in std::experimental on its own (the build
// silences its note that this lookup is deprecated).
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
