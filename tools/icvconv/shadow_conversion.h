// A second conversion of the same module, run with the same word, whose
// output is thrown away. A conversion call that fails after converting some
// characters does not return how many had no target character; the shadow
// converts those bytes again to tell. It also finds which character of a
// call was the first without one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "johap92conv/icv_host.hpp"

namespace icvconv {

struct located_character {
    size_t offset = 0;          // in the bytes given
    size_t length = 0;          // its input bytes
    size_t written_before = 0;  // output of the characters before it
};

class shadow_conversion {
  public:
    explicit shadow_conversion(icv::host::conversion conv) : conv_(std::move(conv)) {}

    // The count for `committed`, a run of whole characters, using `scratch`
    // for the output. `exact` becomes false when it cannot be told.
    uint64_t recover(std::span<const char> committed, std::span<char> scratch, bool &exact);

    // The first character of `committed` without a target character, found
    // one character at a time; nothing when there is none or it cannot be
    // told.
    std::optional<located_character> first_unmappable(std::span<const char> committed,
                                                      std::span<char> scratch);

  private:
    icv::host::conversion conv_;  // empty: nothing can be told
};

}  // namespace icvconv
