// The fast path of the JOHAP92 to UCS-2LE pair, as the pair binding offers it
// to the engine.
#pragma once

#include "fastpath/converter_choice.h"

namespace icv::fastpath::johap92_ucs2le {

struct pair {
    // The run converter with `max` as the highest level used.
    template <level max>
    static run_result convert(generic_iconv_state *st, const run_request &r);
};

constexpr run_converter converter_for(level max) {
    return fastpath::converter_for<pair>(max);
}

}  // namespace icv::fastpath::johap92_ucs2le
