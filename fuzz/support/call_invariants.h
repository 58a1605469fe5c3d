// What holds for every call of a conversion, whatever the input, the
// behavior word and the order of calls.
#pragma once

#include "fuzz/support/call_script.h"
#include "fuzz/support/conversion_driver.h"
#include "fuzz/support/fuzz_check.h"

namespace icv::fuzz {

// The behavior word as the control requests have set it, against which
// the get requests and the state are checked.
class behavior_model {
  public:
    explicit behavior_model(const script &s) : flags_(s.plain_open ? 0 : s.behavior) {}
    uint32_t flags() const { return flags_; }
    void check(const call &c, const observation &o, const where &at);

  private:
    void check_control(const call &c, const observation &o, const where &at);

    uint32_t flags_;
};

void check_call(const call &c, const observation &o, const where &at);

// The invariants of one _icv_iconvstr call on `input`.
void check_one_shot(std::span<const uint8_t> input, size_t room, int flags,
                    const one_shot_observation &o, const where &at);

}  // namespace icv::fuzz
