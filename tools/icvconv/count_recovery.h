// A conversion call that fails (E2BIG, EILSEQ, EINVAL) after converting some
// characters does not return how many of them had no identical target
// character. To keep -v exact, those input bytes are converted again on a
// second conversion of the same module, whose output is thrown away.
#pragma once

#include <cstdint>
#include <span>

#include "johap92conv/icv_host.hpp"

namespace icvconv {

class count_recovery {
  public:
    // `shadow` runs with the same behaviour word as the conversion it
    // stands in for; an empty one recovers nothing.
    explicit count_recovery(icv::host::conversion shadow) : shadow_(std::move(shadow)) {}

    // The count for `committed`, a run of whole characters, using `scratch`
    // for the output. `exact` becomes false when it cannot be told.
    uint64_t count(std::span<const char> committed, std::span<char> scratch, bool &exact);

  private:
    icv::host::conversion shadow_;
};

}  // namespace icvconv
