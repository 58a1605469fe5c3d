// The call: one conversion of the module, set up inside one gconv call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generic_iconv/generic_iconv.h"

namespace icv::gconv {

// The input and the output room of a call; both move forward by whole
// characters as the module converts.
struct cursor {
    const unsigned char *in;
    const unsigned char *in_end;
    unsigned char *out;
    unsigned char *out_end;
};

enum class stop { input_used_up, output_full, illegal_input, incomplete_input };

struct run_outcome {
    stop reason;
    size_t irreversible;  // non-identical characters, and illegal ones passed over
    bool skipped_illegal;
};

// Under the behavior words the bridge uses the module keeps nothing from one
// call to the next (the C library offers no restore bits), so a conversion
// that lives only as long as one gconv call converts exactly as one long-lived
// conversion would, and leaves nothing behind for a descriptor that the C
// library closes without telling its steps. It lives on the stack, with the
// codecs' private data beside it and the plug-in the step loaded once:
// nothing is allocated, so a call cannot fail for want of memory (the C
// library's iconv has no status for that).
class call_conversion {
  public:
    call_conversion(uint32_t behavior, icv_transliterate_fn transliterate) noexcept;
    call_conversion(const call_conversion &) = delete;
    call_conversion &operator=(const call_conversion &) = delete;

    // Converts from c.in up to c.in_end. With skip_illegal a character that
    // stops the module (illegal, or one JOHAP92 lacks: as many bytes as the
    // source codec reads as one) is passed over, counted, and the
    // conversion goes on.
    run_outcome run(cursor &c, bool skip_illegal) noexcept;

  private:
    size_t illegal_length(const cursor &c) noexcept;

    generic_iconv_state state_{};
    // The private data of the bridge's codecs: a 32-bit word at most.
    uint64_t from_udata_ = 0, to_udata_ = 0;
};

}  // namespace icv::gconv
