// Carries out a script's calls on one loaded module copy, as a host would,
// and records everything each call lets a host (and the public state
// record) observe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/support/call_script.h"
#include "generic_iconv/generic_iconv.h"
#include "tests/support/loaded_module.h"

namespace icv::fuzz {

// errno before every call, so that a call that must leave it alone shows.
inline constexpr int errno_sentinel = 0x7EADBEEF;
inline constexpr size_t call_failed = static_cast<size_t>(-1);

// The fields of the conversion state that calls change.
struct state_view {
    int status = 0;
    uint32_t flags = 0;
    size_t non_id_count = 0;
    uint64_t pending_count = 0;
    uint32_t pending[6] = {};
    uint64_t char_bytes_len = 0;

    bool operator==(const state_view &) const = default;
};

state_view view_of(const generic_iconv_state &st);

struct observation {
    call_kind kind = call_kind::convert;
    size_t result = 0;
    int error = 0;
    std::vector<uint8_t> offered;  // the input bytes the call was given
    size_t consumed = 0;
    size_t room = 0;
    size_t room_left = 0;
    std::vector<uint8_t> output;  // the bytes reported as written
    int argument_after = 0;       // control: the int the request wrote
    bool pointers_agree = true;   // each pointer moved by what its count fell
    bool guard_intact = true;     // nothing written past the room
    bool input_untouched = true;
    state_view before, after;
};

class conversion_driver {
  public:
    conversion_driver(const test::loaded_module &module, const script &s);
    ~conversion_driver();
    conversion_driver(const conversion_driver &) = delete;
    conversion_driver &operator=(const conversion_driver &) = delete;

    observation run(const call &c);
    const generic_iconv_state &state() const { return *static_cast<generic_iconv_state *>(cd_); }

  private:
    void convert(const call &c, observation &o);
    void reset_without_output(const call &c, observation &o);
    void reset_with_output(const call &c, observation &o);
    void control(const call &c, observation &o);

    const test::loaded_module &module_;
    void *cd_;
    std::vector<uint8_t> unconverted_;
};

// One _icv_iconvstr call and what it reports.
struct one_shot_observation {
    size_t result = 0;
    int error = 0;
    size_t inlen_after = 0;
    size_t outlen_after = 0;
    std::vector<uint8_t> output;  // the bytes reported as written
    bool guard_intact = true;
    bool input_untouched = true;

    bool operator==(const one_shot_observation &) const = default;
};

one_shot_observation run_one_shot(const test::loaded_module &module, std::span<const uint8_t> input,
                                  size_t room, int flags);

}  // namespace icv::fuzz
