/*
 * Converts UCS-2LE units to JOHAP92 bytes eight at a time with SSSE3. Each block is sorted into
 * ASCII and Hangul syllable lanes, whose codes are computed; a block with anything else goes
 * through the code table instead. Both ways leave lanes in the same layout, which one shuffle then
 * packs into 8 to 16 bytes. The converter stops at a block boundary and leaves the rest to its
 * caller, who must see have_ssse3 return true before calling it on x86-64.
 */
#include "encodings/ucs2le_johap92_blocks.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include <bit>

#include "encodings/cpu_features.h"
#include "encodings/johap92_unit_pages.h"
#include "encodings/ucs2le_johap92_block_tables.h"

namespace icv {
namespace {

using namespace blocks;

#if defined(__x86_64__)

// The high half of the 16-bit product already is a shift by 16, so only d.shift remains. The
// quotient is exact only up to the limit the divider was built for.
[[gnu::target("ssse3")]] __m128i divide(__m128i x, divider d) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(d.multiplier))),
                          d.shift);
}

// Codes of syllable lanes, big-endian within each lane (lead byte first).
[[gnu::target("ssse3")]] __m128i syllable_codes(__m128i offset) {
    // Splits the offset into initial, vowel and final indices. U+D55C has offset 10588 = 18 * 588
    // + 0 * 28 + 4, so the fields are 20, 3 and 5 and the code is 0x8000 + 0x5000 + 0x60 + 5 =
    // 0xD065.
    const __m128i initial = divide(offset, by_588);
    const __m128i rest = _mm_sub_epi16(offset, _mm_mullo_epi16(initial, _mm_set1_epi16(588)));
    const __m128i vowel = divide(rest, by_28);
    const __m128i final = _mm_sub_epi16(rest, _mm_mullo_epi16(vowel, _mm_set1_epi16(28)));
    // Vowel field: V + 3, + 2 more past each of V 4, 10 and 16 (cmpgt gives -1).
    __m128i steps = _mm_cmpgt_epi16(vowel, _mm_set1_epi16(4));
    steps = _mm_add_epi16(steps, _mm_cmpgt_epi16(vowel, _mm_set1_epi16(10)));
    steps = _mm_add_epi16(steps, _mm_cmpgt_epi16(vowel, _mm_set1_epi16(16)));
    // The comparisons sum to a negative count, so subtracting them twice adds 2 for each step:
    // vowel 11 becomes 11 + 3 + 4 = 18.
    const __m128i vowel_field =
        _mm_sub_epi16(_mm_add_epi16(vowel, _mm_set1_epi16(3)), _mm_add_epi16(steps, steps));
    // Final field: T + 1, + 1 more past T 16.
    const __m128i final_field = _mm_sub_epi16(_mm_add_epi16(final, _mm_set1_epi16(1)),
                                              _mm_cmpgt_epi16(final, _mm_set1_epi16(16)));
    __m128i code = _mm_slli_epi16(_mm_add_epi16(initial, _mm_set1_epi16(2)), 10);
    code = _mm_or_si128(code, _mm_slli_epi16(vowel_field, 5));
    code = _mm_or_si128(code, final_field);
    code = _mm_or_si128(code, _mm_set1_epi16(static_cast<short>(0x8000)));
    // Swaps the bytes so that the lead byte comes first in memory.
    return _mm_or_si128(_mm_slli_epi16(code, 8), _mm_srli_epi16(code, 8));
}

// The table codes of eight units as lanes ready to pack (big-endian two-byte
// codes, ASCII in the high byte) and which lanes are two bytes. Returns the
// first lane the loop must take (no code, or a stop unit), 8 when none.
[[gnu::target("ssse3")]] size_t table_codes(const unsigned char *in, __m128i stop_lanes,
                                            __m128i &codes, __m128i &two_bytes) {
    alignas(16) uint16_t lane[8];
    for (size_t k = 0; k < 8; ++k) {
        const uint32_t unit = uint32_t{in[2 * k]} | uint32_t{in[2 * k + 1]} << 8;
        lane[k] = johap92::unit_pages[johap92::unit_page_of[unit >> 8]][unit & 0xFF];
    }
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(lane));
    const __m128i bad = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()), stop_lanes);
    // The mask has two bits per lane, so halving the lowest set bit's position gives the lane
    // number.
    if (const int mask = _mm_movemask_epi8(bad); mask != 0)
        return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
    // A code of 0x80 or more takes two bytes; the xor inverts the comparison that finds the
    // one-byte codes.
    two_bytes =
        _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                      _mm_setzero_si128()),
                      _mm_set1_epi32(-1));
    const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    // One-byte codes go to the high byte because the shuffles take that byte from every lane, and
    // the low byte only from two-byte lanes.
    codes = _mm_or_si128(_mm_and_si128(two_bytes, swapped),
                         _mm_andnot_si128(two_bytes, _mm_slli_epi16(v, 8)));
    return 8;
}

#endif

}  // namespace

#if defined(__x86_64__)

// Not the compiler's own query: that needs a constructor run at load.
bool have_ssse3() {
    return icv_cpu_has_ssse3() != 0;
}

[[gnu::target("ssse3")]] block_stop convert_blocks_ssse3(const unsigned char *in, size_t units,
                                                         unsigned char *out, size_t outlen,
                                                         const uint32_t stop_units[2],
                                                         size_t &produced) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i high_bits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i stop0 = _mm_set1_epi16(static_cast<short>(stop_units[0]));
    const __m128i stop1 = _mm_set1_epi16(static_cast<short>(stop_units[1]));
    const __m128i base = _mm_set1_epi16(static_cast<short>(first_syllable));
    const __m128i last_offset = _mm_set1_epi16(static_cast<short>(syllable_count - 1));
    const auto stops = [&](__m128i v) {
        return _mm_or_si128(_mm_cmpeq_epi16(v, stop0), _mm_cmpeq_epi16(v, stop1));
    };
    // U+0000 is left out although it is below 0x80, and so are the stop units, so none of them is
    // packed as ASCII.
    const auto ascii_lanes = [&](__m128i v, __m128i stop_lanes) {
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(v, zero), stop_lanes);
        return _mm_andnot_si128(special, _mm_cmpeq_epi16(_mm_and_si128(v, high_bits), zero));
    };
    size_t i = 0, o = 0;
    // Every pass stores 16 bytes even when fewer count, so that much room is required each time.
    // The unused tail is overwritten by the next block or lies beyond the produced length.
    while (units - i >= 8 && outlen - o >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i));
        const __m128i stop_lanes = stops(v);
        const __m128i ascii = ascii_lanes(v, stop_lanes);
        // Sixteen ASCII units in a row pack at once.
        if (units - i >= 16 && _mm_movemask_epi8(ascii) == 0xFFFF) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i + 16));
            if (_mm_movemask_epi8(ascii_lanes(w, stops(w))) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm_packus_epi16(v, w));
                o += 16;
                i += 16;
                continue;
            }
        }
        const __m128i offset = _mm_sub_epi16(v, base);
        // Saturating subtraction gives zero exactly for offsets up to 11171. Units below U+AC00
        // wrap around to at least 0x5400 and so fail the test too.
        const __m128i syllable = _mm_cmpeq_epi16(_mm_subs_epu16(offset, last_offset), zero);
        const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ascii, syllable)));
        __m128i codes = zero, two_bytes = zero;
        if (plain == 0xFFFF) {
            // syllable_codes yields meaningless values in ASCII lanes, so the mask replaces those
            // with the unit shifted to the high byte.
            codes = _mm_or_si128(_mm_and_si128(syllable, syllable_codes(offset)),
                                 _mm_andnot_si128(syllable, _mm_slli_epi16(v, 8)));
            two_bytes = syllable;
        } else {
            // Symbols and Hanja among them: every lane through the table.
            const size_t other = table_codes(in + 2 * i, stop_lanes, codes, two_bytes);
            if (other < 8) {
                // Nothing of this block has been stored, so the output ends before unit i, even
                // though the lanes ahead of the stopping one have codes.
                produced = o;
                return {i, i + other};
            }
        }
        // Packing narrows each lane mask to a byte, leaving one bit per lane as the index into
        // shuffles and block_lengths.
        const auto lanes =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(two_bytes, zero)) & 0xFF);
        const __m128i packed = _mm_shuffle_epi8(
            codes, _mm_loadu_si128(reinterpret_cast<const __m128i *>(shuffles[lanes].data())));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), packed);
        o += block_lengths[lanes];
        i += 8;
    }
    produced = o;
    return {i, no_other_unit};
}

#else

bool have_ssse3() {
    return false;
}

// Without SSSE3 code, reports no units converted and no bytes produced, so all the input is left
// to the caller.
block_stop convert_blocks_ssse3(const unsigned char *, size_t, unsigned char *, size_t,
                                const uint32_t *, size_t &produced) {
    produced = 0;
    return {0, no_other_unit};
}

#endif

}  // namespace icv
