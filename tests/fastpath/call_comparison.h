// Comparing what two copies of a module did on the same call.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "tests/support/loaded_module.h"

namespace icv::test {

inline std::string describe(const call_result &r) {
    std::ostringstream s;
    s << "result " << static_cast<long long>(r.result) << " errno " << r.error << " consumed "
      << r.consumed << " room " << r.room_left << " output";
    for (unsigned char b : r.output)
        s << ' ' << std::hex << int{b};
    return s.str();
}

// Everything a caller can observe; errno only matters when the call failed.
inline bool same(const call_result &a, const call_result &b) {
    return a.result == b.result && a.consumed == b.consumed && a.output == b.output &&
           a.room_left == b.room_left && (!a.failed() || a.error == b.error);
}

// One conversion driven the same way on every copy, step by step.
struct conversion {
    const loaded_module &m;
    void *cd;
    conversion(const loaded_module &module, uint32_t word)
        : m(module), cd(module.open_attr(static_cast<int>(word), nullptr)) {}
    ~conversion() { m.close(cd); }
    conversion(const conversion &) = delete;
    conversion &operator=(const conversion &) = delete;
};

}  // namespace icv::test
