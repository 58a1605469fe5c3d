// The pair binding of the engine test build: _icv_open binds whatever pair of
// descriptors the test chose.
#include "generic_iconv/module_interface.h"
#include "tests/engine/fake_codec.h"

namespace icv::test {
descriptor_pair icv_open_binding;
}

extern "C" void *_icv_open(void) {
    return icv::open_conversion(icv::test::icv_open_binding.from, icv::test::icv_open_binding.to);
}
