// The run bindings a module offers the engine: its pair's fast path, unless
// this copy was built without one (FAST_PATH OFF in icv_add_module, which
// sets ICV_MODULE_FAST_PATH to 0: the tests' character-loop reference) or
// the process capped it off (fastpath/dispatch.h).
#pragma once

#include <span>

#include "fastpath/dispatch.h"
#include "generic_iconv/run_converter.h"

namespace icv {

template <const encoding_desc *From, const encoding_desc *To, run_converter Convert>
std::span<const run_binding> fast_path_bindings() noexcept {
    if constexpr (ICV_MODULE_FAST_PATH == 0)
        return {};
    else
        return fastpath::offered(single_binding<From, To, Convert>);
}

}  // namespace icv
