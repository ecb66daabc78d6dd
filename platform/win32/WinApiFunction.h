#pragma once
// Whether a function pointer type carries the Windows calling convention (WINAPI, CALLBACK).
// On 32-bit Windows a function called with one convention and written with another leaves the
// stack unbalanced: the fault shows, if at all, somewhere after the call. On x86_64 there is only
// one convention, so there every function pointer passes and the check costs nothing.
#include <windows.h>

#include <type_traits>

template <typename Function>
struct IsWinApiFunction : std::false_type {};

template <typename Result, typename... Args>
struct IsWinApiFunction<Result(WINAPI*)(Args...)> : std::true_type {};

template <typename Result, typename... Args>
struct IsWinApiFunction<Result(WINAPI*)(Args...) noexcept> : std::true_type {};
