// Filling an icv_host_error and errno, and keeping C++ exceptions inside.
#pragma once

#include <cerrno>
#include <string_view>

#include "johap92conv/icv_host.h"

namespace icv::host {

// Sets errno to `code` and, when `err` is given, fills it; a message too long
// for it is cut and ends in "...".
void report(icv_host_error *err, int code, std::string_view message) noexcept;

// Runs `body` and returns its result; if it throws (only allocation can),
// reports ENOMEM and returns `failure`. Nothing escapes into C callers.
template <typename Result, typename Body>
Result guarded(icv_host_error *err, Result failure, Body &&body) noexcept {
    try {
        return body();
    } catch (...) {
        report(err, ENOMEM, "out of memory");
        return failure;
    }
}

}  // namespace icv::host
