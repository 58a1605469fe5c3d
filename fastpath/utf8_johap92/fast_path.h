// The fast path of the UTF-8 to JOHAP92 pair, as the pair binding offers it
// to the engine.
#pragma once

#include "fastpath/converter_choice.h"

namespace icv::fastpath::utf8_johap92 {

struct pair {
    // The run converter with `max` as the highest level used.
    template <level max>
    static run_result convert(generic_iconv_state *st, const run_request &r);
};

constexpr run_converter converter_for(level max) {
    return fastpath::converter_for<pair>(max);
}

}  // namespace icv::fastpath::utf8_johap92
