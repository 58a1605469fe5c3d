// The AVX-512 kernel: the JOHAP92 to UCS-2LE blocks of AVX-512, their units
// written as UTF-8 sixteen at a time in a 512-bit register, packed by one
// compress. Compiled for AVX-512 (F, BW, VL, VBMI, VBMI2 with BMI2 and
// POPCNT) and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/johap92_ucs2le/kernels.h"
#include "fastpath/johap92_utf8/kernels.h"
#include "fastpath/johap92_utf8/vector_blocks.h"

namespace icv::fastpath::johap92_utf8 {
namespace {

// GCC 12 takes the unmasked forms' undefined source for an uninitialized
// value (-Wmaybe-uninitialized): every lane under a mask instead.
constexpr __mmask16 all = 0xFFFF;

struct v512 {
    static constexpr size_t lanes32 = 16;

    // `n` units (1 to 16) at `units` as UTF-8 at `out`, which has room for
    // one store of 64 bytes; the bytes written.
    static size_t encode_sixteen(const unsigned char *units, size_t n, unsigned char *out) {
        const __mmask16 lanes = static_cast<__mmask16>(_bzhi_u32(0xFFFF, static_cast<unsigned>(n)));
        const __m512i u = _mm512_maskz_cvtepu16_epi32(all, _mm256_maskz_loadu_epi16(lanes, units));
        const __m512i low6 = _mm512_and_si512(u, _mm512_set1_epi32(0x3F));
        const __m512i middle6 =
            _mm512_and_si512(_mm512_maskz_srli_epi32(all, u, 6), _mm512_set1_epi32(0x3F));
        // Lead, then each trail byte 0x80 with six bits, from the low byte on.
        const __m512i three = _mm512_or_si512(
            _mm512_or_si512(_mm512_maskz_srli_epi32(all, u, 12),
                            _mm512_maskz_slli_epi32(all, middle6, 8)),
            _mm512_or_si512(_mm512_maskz_slli_epi32(all, low6, 16), _mm512_set1_epi32(0x8080E0)));
        const __m512i two = _mm512_or_si512(_mm512_or_si512(_mm512_maskz_srli_epi32(all, u, 6),
                                                            _mm512_maskz_slli_epi32(all, low6, 8)),
                                            _mm512_set1_epi32(0x80C0));
        const __mmask16 is_two = _mm512_cmpgt_epu32_mask(u, _mm512_set1_epi32(0x7F));
        const __mmask16 is_three = _mm512_cmpgt_epu32_mask(u, _mm512_set1_epi32(0x7FF));
        const __m512i bytes =
            _mm512_mask_blend_epi32(is_three, _mm512_mask_blend_epi32(is_two, u, two), three);
        // Byte 4k of every lane, 4k + 1 of two bytes or more, 4k + 2 of three.
        const uint64_t keep =
            (_pdep_u64(lanes, 0x1111111111111111) | _pdep_u64(is_two, 0x2222222222222222) |
             _pdep_u64(is_three, 0x4444444444444444));
        const unsigned count = static_cast<unsigned>(_mm_popcnt_u64(keep));
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, bytes));
        return count;
    }
};

}  // namespace

run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r) {
    return convert_blocks<v512>(st, r, johap92_ucs2le::convert_blocks_avx512);
}

}  // namespace icv::fastpath::johap92_utf8
