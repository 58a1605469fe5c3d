// The SSSE3 kernel: blocks of eight units in 128-bit registers. Compiled
// for SSSE3 and only run where the processor has it.
#include <tmmintrin.h>

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

using u16x8 = uint16_t __attribute__((vector_size(16)));
using s16x8 = int16_t __attribute__((vector_size(16)));

// Between the compiler's vector type and the intrinsics' own.
__m128i native(u16x8 r) {
    return __builtin_bit_cast(__m128i, r);
}
u16x8 lanes_of(__m128i r) {
    return __builtin_bit_cast(u16x8, r);
}

struct v128 : vector_ops<v128, u16x8, ssse3_block_units> {
    static constexpr bool wide_blocks = false;
    using signed_reg = s16x8;
    static reg load(const unsigned char *p) {
        return lanes_of(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    }
    static reg load_lanes(const uint16_t *p) {
        return lanes_of(_mm_load_si128(reinterpret_cast<const __m128i *>(p)));
    }
    static unsigned byte_mask(reg mask) {
        return static_cast<unsigned>(_mm_movemask_epi8(native(mask)));
    }
    static reg saturating_sub(reg a, reg b) {
        return lanes_of(_mm_subs_epu16(native(a), native(b)));
    }
    static reg mul_high(reg a, reg b) { return lanes_of(_mm_mulhi_epu16(native(a), native(b))); }

    // The low bytes of the lanes.
    static void store_ascii(unsigned char *out, reg v) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(native(v), native(v)));
    }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(native(v), native(w)));
    }
    // Stores 16 bytes, of which the packed codes are the first; returns
    // their number.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes) {
        return packing.length[pack(out, codes, two_bytes)];
    }
    // The same, counting the bytes of the first `used` lanes only.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes, size_t used) {
        const unsigned mask = pack(out, codes, two_bytes);
        return used + static_cast<size_t>(__builtin_popcount(mask & ((1u << used) - 1)));
    }
    // Stores the packed codes; the set of two-byte lanes.
    static unsigned pack(unsigned char *out, reg codes, reg two_bytes) {
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(native(two_bytes), _mm_setzero_si128())) & 0xFF);
        const __m128i shuffle =
            _mm_load_si128(reinterpret_cast<const __m128i *>(packing.shuffle[mask]));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_shuffle_epi8(native(codes), shuffle));
        return mask;
    }
};

}  // namespace

run_result convert_blocks_ssse3(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v128>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
