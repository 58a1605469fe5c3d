// The AVX-512 kernel: blocks of 32 units in 512-bit registers, the 1- and
// 2-byte codes packed by one byte compress (the code byte of every lane,
// the lead byte before it where the lane is two bytes). Compiled for
// AVX-512 (F, BW, VL, VBMI, VBMI2) with BMI2 and only run where the
// processor has them.
#include "fastpath/simd/avx512.h"

#include <bit>

#include "fastpath/ucs2le_johap92/vector_blocks.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

namespace simd = simd::avx512;

using u16x32 = uint16_t __attribute__((vector_size(64)));
using s16x32 = int16_t __attribute__((vector_size(64)));

// Between the compiler's vector type and the intrinsics' own.
simd::reg native(u16x32 r) {
    return __builtin_bit_cast(simd::reg, r);
}
u16x32 lanes_of(simd::reg r) {
    return __builtin_bit_cast(u16x32, r);
}

// The low bytes of 64 lanes, the first register's then the second's: a
// two-register byte permute picks them.
struct low_byte_index {
    alignas(64) uint8_t byte[64];
};

constexpr low_byte_index make_low_byte_index() {
    low_byte_index t{};
    for (unsigned k = 0; k < 64; ++k)
        t.byte[k] = static_cast<uint8_t>(2 * k);
    return t;
}

constexpr low_byte_index low_bytes = make_low_byte_index();

// Bytes 1, 3, 5...: the code byte of every lane.
constexpr uint64_t code_bytes = 0xAAAA'AAAA'AAAA'AAAA;

struct v512 : vector_ops<v512, u16x32, avx512_block_units> {
    static constexpr bool wide_blocks = true;
    using signed_reg = s16x32;
    static reg load(const unsigned char *p) { return lanes_of(simd::load(p)); }
    static reg load_lanes(const uint16_t *p) { return lanes_of(simd::load_aligned(p)); }
    // The codes of all lanes from the unit table: the lanes' pages by two
    // byte permutes of the page numbers, then one lookup per lane in the
    // pages, four codes to a register word, the vector built from the words
    // (faster than reading it back from many small stores).
    static reg all_table_codes(reg v) {
        const simd::reg units = native(v);
        const uint8_t *const page_of = johap92::unit_page_of;
        const simd::reg below =
            simd::permute8(simd::load(page_of), units, simd::load(page_of + 64));
        const simd::reg above =
            simd::permute8(simd::load(page_of + 128), units, simd::load(page_of + 192));
        const simd::reg page = simd::blend8(simd::byte_mask(units), below, above);
        // Each lane's place in the pages: its page, then its unit's low byte.
        alignas(64) uint16_t place[lanes];
        simd::store_aligned(place, simd::blend8(code_bytes, units, page));
        const uint16_t *const pages = &johap92::unit_pages[0][0];
        const auto code = [&](size_t k) { return uint64_t{pages[place[k]]}; };
        uint64_t word[lanes / 4];
        for (size_t q = 0; q < lanes / 4; ++q)
            word[q] =
                code(4 * q) | code(4 * q + 1) << 16 | code(4 * q + 2) << 32 | code(4 * q + 3) << 48;
        return lanes_of(
            simd::set64(word[7], word[6], word[5], word[4], word[3], word[2], word[1], word[0]));
    }
    using vector_ops::leading_lanes;
    // Set lanes of `a` and then `b` before the first clear one.
    static size_t leading_lanes(reg a, reg b) {
        return static_cast<size_t>(std::countr_one(uint64_t{simd::lane_mask16(native(a))} |
                                                   uint64_t{simd::lane_mask16(native(b))} << 32));
    }
    static uint64_t byte_mask(reg mask) { return simd::byte_mask(native(mask)); }
    static reg saturating_sub(reg a, reg b) {
        return lanes_of(simd::sub_saturated_u16(native(a), native(b)));
    }
    static reg mul_high(reg a, reg b) { return lanes_of(simd::mul_high_u16(native(a), native(b))); }

    // The low bytes of the lanes; 64 bytes stored (the room the blocks
    // need anyway), of which the first 32 count.
    static void store_ascii(unsigned char *out, reg v) { store_ascii_pair(out, v, v); }
    static void store_ascii_pair(unsigned char *out, reg v, reg w) {
        simd::store(out, simd::permute8(native(v), simd::load_aligned(low_bytes.byte), native(w)));
    }
    // Stores 64 bytes, of which the packed codes are the first; returns
    // their number.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes) {
        return lanes + static_cast<size_t>(std::popcount(pack(out, codes, two_bytes)));
    }
    // The same, counting the bytes of the first `used` lanes only.
    static size_t store_packed(unsigned char *out, reg codes, reg two_bytes, size_t used) {
        const uint32_t two = pack(out, codes, two_bytes);
        return used + static_cast<size_t>(std::popcount(two & ((uint32_t{1} << used) - 1)));
    }
    // Stores the packed codes; the set of two-byte lanes.
    static uint32_t pack(unsigned char *out, reg codes, reg two_bytes) {
        const uint32_t two = simd::lane_mask16(native(two_bytes));
        const uint64_t keep = code_bytes | simd::deposit(two, ~code_bytes);
        simd::store(out, simd::compress8(keep, native(codes)));
        return two;
    }
};

}  // namespace

run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v512>(st, r);
}

}  // namespace icv::fastpath::ucs2le_johap92
