// The call: one conversion of the module, opened and closed inside one
// gconv call.
#pragma once

#include <cstddef>
#include <cstdint>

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
// library closes without telling its steps.
class call_conversion {
  public:
    explicit call_conversion(uint32_t behavior) noexcept;
    ~call_conversion();
    call_conversion(const call_conversion &) = delete;
    call_conversion &operator=(const call_conversion &) = delete;

    bool opened() const noexcept;

    // Converts from c.in up to c.in_end. With skip_illegal an illegal
    // character (as many bytes as the source codec reads as one) is passed
    // over, counted, and the conversion goes on.
    run_outcome run(cursor &c, bool skip_illegal) noexcept;

  private:
    size_t illegal_length(const cursor &c) const noexcept;

    void *cd_;
};

}  // namespace icv::gconv
