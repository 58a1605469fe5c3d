// The exit statuses users of iconv(1) expect.
#pragma once

namespace icvconv {

enum exit_status : int {
    exit_success = 0,
    exit_conversion_error = 1,  // illegal or incomplete input
    exit_failure = 2,           // usage, missing module, I/O
};

}  // namespace icvconv
