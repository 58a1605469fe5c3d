// The run converter a module copy is built with, chosen once for every pair:
// a pair names its converters as `Pair::convert<max>`, one per level.
#pragma once

#include "fastpath/level.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath {

// None for level::off: the module converts character by character.
template <class Pair>
constexpr run_converter converter_for(level max) {
    switch (max) {
        case level::off:
            return nullptr;
        case level::scalar:
            return Pair::template convert<level::scalar>;
        case level::ssse3:
            return Pair::template convert<level::ssse3>;
        case level::avx2:
            return Pair::template convert<level::avx2>;
        case level::avx512:
            return Pair::template convert<level::avx512>;
        case level::best:
            break;
    }
    return Pair::template convert<level::best>;
}

}  // namespace icv::fastpath
