#pragma once

// What a callee trusts its caller for (the model does not re-check a move, a stack view takes
// its chain to match its pile) is checked in the debug and sanitizer builds: a broken promise
// stops the program at once with the rule it broke. The shipped build (NDEBUG) trusts the
// caller and never evaluates the check.
//
//   Promise("a move leaves the waste only from its top", [&] { return ...; });
namespace solitaire {

#ifdef NDEBUG
inline constexpr bool kPromisesChecked = false;
#else
inline constexpr bool kPromisesChecked = true;
#endif

// Writes "Broken promise: <rule> (file:line)" to the standard error and aborts.
[[noreturn]] void BreakPromise(const char* rule, const char* file, unsigned line);

// The compilers' built-ins name the caller's place: the browser's compiler has no <source_location>.
template <typename Kept>
inline void Promise(const char* rule, Kept&& kept, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    if constexpr (kPromisesChecked) {
        if (!kept()) BreakPromise(rule, file, line);
    }
}

}  // namespace solitaire
