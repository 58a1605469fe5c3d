// Sixteen units at a time with AVX2: the same packing as the SSSE3 blocks,
// once for each 128-bit half. What is left over goes to the SSSE3 blocks
// eight units at a time.
#include "encodings/ucs2le_johap92_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <bit>

#include "encodings/cpu_features.h"
#include "encodings/johap92_unit_pages.h"
#include "encodings/ucs2le_johap92_block_tables.h"

namespace icv {

#if defined(__x86_64__)
namespace {

using namespace blocks;

[[gnu::target("avx2")]] __m256i divide(__m256i x, divider d) {
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(d.multiplier))), d.shift);
}

// Codes of syllable lanes, big-endian within each lane (lead byte first).
[[gnu::target("avx2")]] __m256i syllable_codes(__m256i offset) {
    const __m256i initial = divide(offset, by_588);
    const __m256i rest =
        _mm256_sub_epi16(offset, _mm256_mullo_epi16(initial, _mm256_set1_epi16(588)));
    const __m256i vowel = divide(rest, by_28);
    const __m256i final = _mm256_sub_epi16(rest, _mm256_mullo_epi16(vowel, _mm256_set1_epi16(28)));
    // Vowel field: V + 3, + 2 more past each of V 4, 10 and 16 (cmpgt gives -1).
    __m256i steps = _mm256_cmpgt_epi16(vowel, _mm256_set1_epi16(4));
    steps = _mm256_add_epi16(steps, _mm256_cmpgt_epi16(vowel, _mm256_set1_epi16(10)));
    steps = _mm256_add_epi16(steps, _mm256_cmpgt_epi16(vowel, _mm256_set1_epi16(16)));
    const __m256i vowel_field = _mm256_sub_epi16(_mm256_add_epi16(vowel, _mm256_set1_epi16(3)),
                                                 _mm256_add_epi16(steps, steps));
    // Final field: T + 1, + 1 more past T 16.
    const __m256i final_field = _mm256_sub_epi16(_mm256_add_epi16(final, _mm256_set1_epi16(1)),
                                                 _mm256_cmpgt_epi16(final, _mm256_set1_epi16(16)));
    __m256i code = _mm256_slli_epi16(_mm256_add_epi16(initial, _mm256_set1_epi16(2)), 10);
    code = _mm256_or_si256(code, _mm256_slli_epi16(vowel_field, 5));
    code = _mm256_or_si256(code, final_field);
    code = _mm256_or_si256(code, _mm256_set1_epi16(static_cast<short>(0x8000)));
    return _mm256_or_si256(_mm256_slli_epi16(code, 8), _mm256_srli_epi16(code, 8));
}

// The table codes of sixteen units as lanes ready to pack and which lanes
// are two bytes. Returns the first lane the loop must take (no code, or a
// stop unit), 16 when none.
[[gnu::target("avx2")]] size_t table_codes(const unsigned char *in, __m256i stop_lanes,
                                           __m256i &codes, __m256i &two_bytes) {
    alignas(32) uint16_t lane[16];
    for (size_t k = 0; k < 16; ++k) {
        const uint32_t unit = uint32_t{in[2 * k]} | uint32_t{in[2 * k + 1]} << 8;
        lane[k] = johap92::unit_pages[johap92::unit_page_of[unit >> 8]][unit & 0xFF];
    }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(lane));
    const __m256i bad = _mm256_or_si256(_mm256_cmpeq_epi16(v, zero), stop_lanes);
    if (const int mask = _mm256_movemask_epi8(bad); mask != 0)
        return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    two_bytes = _mm256_xor_si256(
        _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(0xFF80))),
                           zero),
        _mm256_set1_epi32(-1));
    const __m256i swapped = _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
    codes = _mm256_or_si256(_mm256_and_si256(two_bytes, swapped),
                            _mm256_andnot_si256(two_bytes, _mm256_slli_epi16(v, 8)));
    return 16;
}

struct plain_blocks {
    size_t consumed;
    size_t produced;
    size_t other_unit;  // the first unit without a code or a stop unit, or no_other_unit
};

// Sixteen-unit blocks while every unit has a code.
[[gnu::target("avx2")]] plain_blocks convert_plain_blocks(const unsigned char *in, size_t units,
                                                          unsigned char *out, size_t outlen,
                                                          const uint32_t stop_units[2]) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i high_bits = _mm256_set1_epi16(static_cast<short>(0xFF80));
    const __m256i stop0 = _mm256_set1_epi16(static_cast<short>(stop_units[0]));
    const __m256i stop1 = _mm256_set1_epi16(static_cast<short>(stop_units[1]));
    const __m256i base = _mm256_set1_epi16(static_cast<short>(first_syllable));
    const __m256i last_offset = _mm256_set1_epi16(static_cast<short>(syllable_count - 1));
    size_t i = 0, o = 0;
    while (units - i >= 16 && outlen - o >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 2 * i));
        const __m256i stop_lanes =
            _mm256_or_si256(_mm256_cmpeq_epi16(v, stop0), _mm256_cmpeq_epi16(v, stop1));
        const __m256i special = _mm256_or_si256(_mm256_cmpeq_epi16(v, zero), stop_lanes);
        const __m256i ascii =
            _mm256_andnot_si256(special, _mm256_cmpeq_epi16(_mm256_and_si256(v, high_bits), zero));
        const __m256i offset = _mm256_sub_epi16(v, base);
        const __m256i syllable = _mm256_cmpeq_epi16(_mm256_subs_epu16(offset, last_offset), zero);
        if (_mm256_movemask_epi8(ascii) == -1) {
            // All ASCII: the low bytes, the two halves brought together.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm256_castsi256_si128(bytes));
            o += 16;
            i += 16;
            continue;
        }
        __m256i codes = zero, two_bytes = syllable;
        if (_mm256_movemask_epi8(_mm256_or_si256(ascii, syllable)) == -1) {
            codes = _mm256_or_si256(_mm256_and_si256(syllable, syllable_codes(offset)),
                                    _mm256_andnot_si256(syllable, _mm256_slli_epi16(v, 8)));
        } else if (const size_t other = table_codes(in + 2 * i, stop_lanes, codes, two_bytes);
                   other < 16) {
            return {i, o, i + other};
        }
        // Bit k of each byte: lane k of that half is two bytes.
        const auto lanes =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(two_bytes, zero)));
        const unsigned low_lanes = lanes & 0xFF, high_lanes = (lanes >> 16) & 0xFF;
        const __m256i shuffle = _mm256_setr_m128i(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(shuffles[low_lanes].data())),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(shuffles[high_lanes].data())));
        const __m256i packed = _mm256_shuffle_epi8(codes, shuffle);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm256_castsi256_si128(packed));
        o += block_lengths[low_lanes];
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm256_extracti128_si256(packed, 1));
        o += block_lengths[high_lanes];
        i += 16;
    }
    return {i, o, no_other_unit};
}

}  // namespace

bool have_avx2() {
    return icv_cpu_has_avx2() != 0;
}

block_stop convert_blocks_avx2(const unsigned char *in, size_t units, unsigned char *out,
                               size_t outlen, const uint32_t stop_units[2], size_t &produced) {
    const plain_blocks sixteens = convert_plain_blocks(in, units, out, outlen, stop_units);
    if (sixteens.other_unit != no_other_unit) {
        produced = sixteens.produced;
        return {sixteens.consumed, sixteens.other_unit};
    }
    // The tail, shorter than sixteen units or than their room, eight at a time.
    size_t eight_produced = 0;
    const block_stop eights = convert_blocks_ssse3(
        in + 2 * sixteens.consumed, units - sixteens.consumed, out + sixteens.produced,
        outlen - sixteens.produced, stop_units, eight_produced);
    produced = sixteens.produced + eight_produced;
    return {sixteens.consumed + eights.consumed, eights.other_unit == no_other_unit
                                                     ? no_other_unit
                                                     : sixteens.consumed + eights.other_unit};
}

#else

bool have_avx2() {
    return false;
}

block_stop convert_blocks_avx2(const unsigned char *, size_t, unsigned char *, size_t,
                               const uint32_t *, size_t &produced) {
    produced = 0;
    return {0, no_other_unit};
}

#endif

}  // namespace icv
