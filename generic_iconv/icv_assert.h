// Always-on assertion for the module's internal invariants, also in Release
// builds: a broken invariant inside somebody else's process must stop it
// loudly rather than write wrong bytes.
#pragma once

namespace icv {

[[noreturn]] void assertion_failed(const char *expression, const char *file, unsigned line,
                                   const char *function) noexcept;

// `expression` and `function` are written out at each check: they are what
// the report names, whatever helper the check happens to stand in. The file
// and line are those of the check itself.
inline void check(bool ok, const char *expression, const char *function,
                  const char *file = __builtin_FILE(), unsigned line = __builtin_LINE()) noexcept {
    if (!ok) [[unlikely]]
        assertion_failed(expression, file, line, function);
}

}  // namespace icv
