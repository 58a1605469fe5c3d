/*
 * Fills a caller's error record with a code and a message cut to fit, and sets errno whether or
 * not a record was given.
 */
#include "host/src/error_report.h"

#include <algorithm>
#include <cstring>

namespace icv::host {

void report(icv_host_error *err, int code, std::string_view message) noexcept {
    if (err != nullptr) {
        constexpr std::string_view ellipsis = "...";
        constexpr size_t room = sizeof err->message - 1;
        err->code = code;
        const bool cut = message.size() > room;
        // The room is 1023 bytes: a message of 2000 keeps 1020, then "..." and the NUL at index
        // 1023.
        const size_t kept = cut ? room - ellipsis.size() : message.size();
        std::memcpy(err->message, message.data(), kept);
        if (cut)
            std::memcpy(err->message + kept, ellipsis.data(), ellipsis.size());
        err->message[std::min(message.size(), room)] = '\0';
    }
    errno = code;
}

}  // namespace icv::host
