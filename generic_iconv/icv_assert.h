// Always-on assertion for the module's internal invariants, also in Release
// builds: a broken invariant inside somebody else's process must stop it
// loudly rather than write wrong bytes.
#pragma once

namespace icv {

[[noreturn]] void assertion_failed(const char *expression, const char *file, unsigned line,
                                   const char *function) noexcept;

// `expression` is the text reported, so callers spell the condition the way
// the report should read. The builtins give the caller's plain function name
// with both compilers we build with.
inline void check(bool ok, const char *expression, const char *file = __builtin_FILE(),
                  unsigned line = __builtin_LINE(),
                  const char *function = __builtin_FUNCTION()) noexcept {
    if (!ok) [[unlikely]]
        assertion_failed(expression, file, line, function);
}

}  // namespace icv
