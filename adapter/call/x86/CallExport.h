// 32-bit x86: calls an adapter export through callRestoringStack, so that it
// does not matter whether the export removes its arguments from the stack
// (stdcall) or leaves them to the caller (cdecl). Every argument of the
// adapter's functions is an integer of at most 32 bits or a pointer: one
// 4-byte stack slot each. The result comes back in EAX in both conventions.
#pragma once

#include <cstdint>
#include <type_traits>

extern "C" {
// Places count words on the stack as the arguments of function, words[0]
// first, calls it, and sets the stack pointer back to where it was before,
// whatever the function removed. Returns EAX.
std::uint32_t orvex_call_restoring_stack(void (*function)(), const std::uint32_t* words,
                                         std::uint32_t count);
}

namespace orvex::adapter {

template <class T>
std::uint32_t stackWord(T value) {
  static_assert(sizeof(T) <= 4);
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value));
  } else {
    return static_cast<std::uint32_t>(value);
  }
}

template <class Result, class Function, class... Args>
Result callExport(Function* function, Args... args) {
  const std::uint32_t words[] = {stackWord(args)..., 0};
  const std::uint32_t eax =
      orvex_call_restoring_stack(reinterpret_cast<void (*)()>(function), words, sizeof...(Args));
  if constexpr (std::is_pointer_v<Result>) {
    return reinterpret_cast<Result>(static_cast<std::uintptr_t>(eax));
  } else {
    return static_cast<Result>(eax);
  }
}

}  // namespace orvex::adapter
