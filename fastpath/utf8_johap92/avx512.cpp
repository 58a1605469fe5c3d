// The AVX-512 kernel: the windows of syllable_windows.h at 64 bytes, their
// byte classes in mask registers, the bytes around each window and the
// codes' bytes gathered by byte permutes, and the output packed by one
// compress. Compiled for AVX-512 (F, BW, VL, VBMI, VBMI2 with BMI2 and
// POPCNT) and only run where the processor has it.
#include <immintrin.h>

#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

constexpr size_t window = 64;
// Its output at most, and a table character's second code byte that
// belongs to the next window.
constexpr size_t room_needed = window + 1;
// The table characters a window looks up one by one at most.
constexpr unsigned most_table_characters = 8;

// Byte indexes for the permutes: each byte's neighbour before it (the first
// from the window before, the second operand); the low and high bytes of 64
// 16-bit lanes in two registers; the first and second 32 bytes as lanes.
struct permute_indexes {
    alignas(64) uint8_t before[64], low[64], high[64], first_half[64], second_half[64];
};

constexpr permute_indexes make_permute_indexes() {
    permute_indexes p{};
    for (unsigned b = 0; b < 64; ++b) {
        p.before[b] = static_cast<uint8_t>(b == 0 ? 64 + 63 : b - 1);
        p.low[b] = static_cast<uint8_t>(2 * b & 127);
        p.high[b] = static_cast<uint8_t>((2 * b + 1) & 127);
        p.first_half[b] = static_cast<uint8_t>(b / 2);
        p.second_half[b] = static_cast<uint8_t>(32 + b / 2);
    }
    return p;
}

constexpr permute_indexes indexes = make_permute_indexes();
constexpr __mmask64 even_bytes = 0x5555555555555555;

__m512i load_indexes(const uint8_t *p) {
    return _mm512_load_si512(p);
}

__m512i splat16(uint32_t x) {
    return _mm512_set1_epi16(static_cast<short>(x));
}

struct constants {
    __m512i before = load_indexes(indexes.before), low = load_indexes(indexes.low),
            high = load_indexes(indexes.high), first_half = load_indexes(indexes.first_half),
            second_half = load_indexes(indexes.second_half);
    __m512i high_nibble = _mm512_set1_epi8(static_cast<char>(0xF0)),
            lead_nibble = _mm512_set1_epi8(static_cast<char>(0xE0)),
            below_continuation = _mm512_set1_epi8(static_cast<char>(0xC0));
    __m512i offset_bias = splat16(syllable_fields::offset_bias),
            last_offset = splat16(syllable_fields::count - 1),
            initial_multiplier = splat16(syllable_fields::initial_multiplier),
            per_initial = splat16(syllable_fields::per_initial),
            by_28 = splat16(syllable_fields::by_28), by_6 = splat16(syllable_fields::by_6),
            final_gap_bias = splat16(syllable_fields::final_gap_bias),
            code_base = splat16(syllable_fields::code_base), one = splat16(1);
};

// The 16-bit lanes of 32 bytes of `v`, the first or second half.
__m512i widen(__m512i v, __m512i half) {
    return _mm512_maskz_permutexvar_epi8(even_bytes, half, v);
}

// The codes of the syllables whose first continuations stand in 32 lanes
// (where `second` is set), 0 in every other lane.
__m512i syllable_codes(__m512i before, __m512i x, __m512i after, __mmask32 second,
                       const constants &k) {
    const __m512i offset =
        _mm512_add_epi16(_mm512_add_epi16(_mm512_slli_epi16(before, 12), _mm512_slli_epi16(x, 6)),
                         _mm512_add_epi16(after, k.offset_bias));
    const __mmask32 syllable = _mm512_mask_cmple_epu16_mask(second, offset, k.last_offset);
    const __m512i initial = _mm512_srli_epi16(_mm512_mulhi_epu16(offset, k.initial_multiplier),
                                              syllable_fields::initial_shift);
    const __m512i rest = _mm512_sub_epi16(offset, _mm512_mullo_epi16(initial, k.per_initial));
    const __m512i vowel = _mm512_mulhi_epu16(rest, k.by_28);
    const __m512i vowel_gaps =
        _mm512_slli_epi16(_mm512_mulhi_epu16(_mm512_add_epi16(vowel, k.one), k.by_6), 6);
    const __m512i final_gap = _mm512_sub_epi16(
        _mm512_mulhi_epu16(_mm512_add_epi16(rest, k.final_gap_bias), k.by_28), vowel);
    const __m512i sum = _mm512_add_epi16(
        _mm512_add_epi16(_mm512_add_epi16(k.code_base, _mm512_slli_epi16(initial, 10)),
                         _mm512_add_epi16(rest, _mm512_slli_epi16(vowel, 2))),
        _mm512_add_epi16(vowel_gaps, final_gap));
    return _mm512_maskz_mov_epi16(syllable, sum);
}

unsigned highest_bit64(uint64_t bits) {
    return 63 - static_cast<unsigned>(__builtin_clzll(bits));
}

uint64_t below(unsigned n) {
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

template <bool with_stops>
run_result convert_windows(const run_request &r, const stop_bytes &stops) {
    const unsigned char *const in = r.in;
    unsigned char *const out = r.out;
    const constants k;
    const __m512i stop0 = _mm512_set1_epi8(static_cast<char>(stops.byte[0])),
                  stop1 = _mm512_set1_epi8(static_cast<char>(stops.byte[1])),
                  stop2 = _mm512_set1_epi8(static_cast<char>(stops.byte[2]));
    size_t i = 0, o = 0;
    // The window before, as in syllable_windows.h.
    __m512i previous = _mm512_setzero_si512(), previous_low = _mm512_setzero_si512();
    uint64_t previous_lead = 0, previous_ends = uint64_t{1} << 63;
    bool ascii_before = true;
    run_stop why = run_stop::unit;
    while (r.inlen - i > window) {
        if (r.outlen - o < room_needed) {
            why = run_stop::room;
            break;
        }
        const __m512i x = _mm512_loadu_si512(in + i);
        const uint64_t ascii = ~_mm512_movepi8_mask(x);
        if (!with_stops && ascii_before && ascii == ~uint64_t{0}) {
            _mm512_storeu_si512(out + o, x);
            i += window;
            o += window;
            continue;
        }
        const __m512i after = _mm512_loadu_si512(in + i + 1);
        const __m512i before = _mm512_permutex2var_epi8(x, k.before, previous);
        const uint64_t lead =
            _mm512_cmpeq_epi8_mask(_mm512_and_si512(x, k.high_nibble), k.lead_nibble);
        const uint64_t continuation = _mm512_cmplt_epi8_mask(x, k.below_continuation);
        const uint64_t second = lead << 1 | previous_lead >> 63;
        const uint64_t third = lead << 2 | previous_lead >> 62;
        uint64_t misfit = ~(ascii | lead | continuation) | (continuation ^ (second | third));
        if constexpr (with_stops)
            misfit |= _mm512_cmpeq_epi8_mask(x, stop0) | _mm512_cmpeq_epi8_mask(x, stop1) |
                      _mm512_cmpeq_epi8_mask(x, stop2);
        const uint64_t ends = ascii | third;

        const __m512i codes_first =
            syllable_codes(widen(before, k.first_half), widen(x, k.first_half),
                           widen(after, k.first_half), static_cast<__mmask32>(second), k);
        const __m512i codes_second =
            syllable_codes(widen(before, k.second_half), widen(x, k.second_half),
                           widen(after, k.second_half), static_cast<__mmask32>(second >> 32), k);
        const __m512i high = _mm512_permutex2var_epi8(codes_first, k.high, codes_second);
        __m512i low = _mm512_permutex2var_epi8(codes_first, k.low, codes_second);
        const __m512i placed = _mm512_mask_blend_epi8(
            second,
            _mm512_mask_blend_epi8(third, x, _mm512_permutex2var_epi8(low, k.before, previous_low)),
            high);
        const uint64_t keep = ascii | second | third;
        _mm512_storeu_si512(out + o, _mm512_maskz_compress_epi8(keep, placed));
        const uint64_t table = second & _mm512_cmpeq_epi8_mask(high, _mm512_setzero_si512());
        // A window of more than a few table characters is the scalar
        // level's, as in syllable_windows.h; Korean prose has one or two.
        const unsigned fit = _mm_popcnt_u64(table) > most_table_characters ? 0
                             : misfit == 0                                 ? 64
                                           : static_cast<unsigned>(__builtin_ctzll(misfit));
        const int taken =
            table == 0 ? static_cast<int>(fit)
                       : write_table_characters(in + i, out + o, table, fit, [&](unsigned at) {
                             return _mm_popcnt_u64(keep & below(at));
                         });
        if (table >> 63 & 1)
            low = _mm512_mask_set1_epi8(low, __mmask64{1} << 63,
                                        static_cast<char>(table_code(in + i + window - 2)));
        if (taken == 64) {
            o += _mm_popcnt_u64(keep);
            i += window;
            previous = x;
            previous_low = low;
            previous_lead = lead;
            previous_ends = ends;
            ascii_before = ascii == ~uint64_t{0};
            continue;
        }
        // The last character that ends before byte `taken` (from byte -3).
        const int last = taken >= 3
                             ? static_cast<int>(highest_bit64(ends & below(taken)))
                             : static_cast<int>(highest_bit64(
                                   ((ends << 3) | (previous_ends >> 61)) & below(taken + 3))) -
                                   3;
        o += last >= 0 ? _mm_popcnt_u64(keep & below(static_cast<unsigned>(last) + 1)) : 0;
        return {i + static_cast<size_t>(last + 1), o - (last == -3), 0, run_stop::unit};
    }
    const int last = static_cast<int>(highest_bit64(previous_ends >> 61)) - 3;
    const size_t consumed = i + static_cast<size_t>(last + 1);
    return {consumed, o - (last == -3), 0, consumed == r.inlen ? run_stop::input_end : why};
}

}  // namespace

run_result convert_blocks_avx512(generic_iconv_state *st, const run_request &r) {
    const stop_bytes stops = stop_bytes_of(r);
    if (stops.any_wide)
        return convert_blocks_avx2(st, r);
    return stops.any_byte ? convert_windows<true>(r, stops) : convert_windows<false>(r, stops);
}

}  // namespace icv::fastpath::utf8_johap92
