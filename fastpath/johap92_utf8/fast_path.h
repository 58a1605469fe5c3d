// The fast path of the JOHAP92 to UTF-8 pair, as the pair binding offers it
// to the engine.
#pragma once

#include "fastpath/level.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_utf8 {

// The run converter with `max` as the highest level used.
template <level max>
run_result convert(generic_iconv_state *st, const run_request &r);

// None for level::off: the module converts character by character.
constexpr run_converter converter_for(level max) {
    switch (max) {
        case level::off:
            return nullptr;
        case level::scalar:
            return convert<level::scalar>;
        case level::ssse3:
            return convert<level::ssse3>;
        case level::avx2:
            return convert<level::avx2>;
        case level::best:
            break;
    }
    return convert<level::best>;
}

}  // namespace icv::fastpath::johap92_utf8
