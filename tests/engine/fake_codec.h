// Small fake codecs for white-box tests of the engine. Each input byte is a
// character, except for a few bytes that stand for the cases a real codec
// reports; every call into a fake is recorded in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

#include "generic_iconv/generic_iconv.h"

namespace icv::test {

// Source bytes with a meaning of their own; every other byte is the
// character of that value.
namespace fake_byte {
inline constexpr unsigned char no_output = 0xFF;   // consumed without output
inline constexpr unsigned char illegal = 0xEE;     // EILSEQ, 1 byte
inline constexpr unsigned char odd_status = 0xEB;  // EBADMSG, 1 byte
inline constexpr unsigned char lead = 0xC2;        // begins a 2-byte character
inline constexpr unsigned char no_ucs4 = 0xDD;     // its inc has no UCS-4 value
inline constexpr unsigned char empty_ucs4 = 0xD0;  // maps to no UCS-4 values at all
inline constexpr unsigned char shows_3 = 0xCB;     // illegal; char_bytes AB CD EF
inline constexpr unsigned char shows_24 = 0xCF;    // illegal; char_bytes 00..17
inline constexpr unsigned char missing = 0xE9;     // the fake target lacks it
inline constexpr unsigned char two_incs = 'W';     // the target writes it as "Ww"
inline constexpr unsigned char unwritable = 0x7F;  // the writer fails, status untouched
}  // namespace fake_byte

enum class call {
    src_init,
    src_save,
    src_restore,
    src_read,
    src_read_wide,
    src_to_ucs4,
    dst_init,
    dst_save,
    dst_restore,
    dst_from_ucs4,
    dst_output,
    dst_output_wide,
    failing_init,
};
void PrintTo(call c, std::ostream *os);

struct recorded_call {
    call what;
    const void *arg;  // the private data handed to save/restore, else null
    bool operator==(const recorded_call &) const = default;
};

// Calls recorded since the last clear_calls(); fixed room, no allocation.
std::span<const recorded_call> recorded_calls();
size_t count_calls(call what);
void clear_calls();

// The fakes; tests copy them and empty or swap members as they need.
extern const encoding_desc fake_source;
extern const encoding_desc fake_target;
// Only the members a source or a target must have.
extern const encoding_desc minimal_source;
extern const encoding_desc minimal_target;

// init_udata that fails as an allocation failure does: ENOMEM and 0.
int failing_init_udata(void **udata);

// The descriptors that this test build's _icv_open binds.
struct descriptor_pair {
    const encoding_desc *from = &fake_source;
    const encoding_desc *to = &fake_target;
};
extern descriptor_pair icv_open_binding;

// Binds other descriptors to _icv_open for one scope.
struct bind_icv_open {
    descriptor_pair saved = icv_open_binding;
    bind_icv_open(const encoding_desc &from, const encoding_desc &to) {
        icv_open_binding = {&from, &to};
    }
    ~bind_icv_open() { icv_open_binding = saved; }
};

}  // namespace icv::test
