// The module copies the fuzz targets drive, loaded once per process: the
// module as built (with its fast path) and the copy that converts character
// by character. Both are built with the targets' instrumentation.
#pragma once

#include "tests/support/loaded_module.h"

namespace icv::fuzz {

inline const test::loaded_module &fast_module() {
    static const test::loaded_module m{ICV_FUZZ_MODULE_PATH};
    return m;
}

inline const test::loaded_module &reference_module() {
    static const test::loaded_module m{ICV_FUZZ_REFERENCE_MODULE_PATH};
    return m;
}

}  // namespace icv::fuzz
