// The AVX-512 kernel: the windows of syllable_windows.h at 64 bytes, their
// byte classes in mask registers, the bytes around each window and the
// codes' bytes gathered by byte permutes, and the output packed by one
// compress. Compiled for AVX-512 (F, BW, VL, VBMI, VBMI2 with BMI2 and
// POPCNT) and only run where the processor has it.
#include "fastpath/simd/avx512.h"

#include "fastpath/utf8_johap92/syllable_windows.h"

namespace icv::fastpath::utf8_johap92 {
namespace {

namespace avx512 = simd::avx512;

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
constexpr avx512::mask64 even_bytes = 0x5555555555555555;

avx512::reg load_indexes(const uint8_t *p) {
    return avx512::load_aligned(p);
}

avx512::reg splat16(uint32_t x) {
    return avx512::splat16(static_cast<uint16_t>(x));
}

struct constants {
    avx512::reg before = load_indexes(indexes.before), low = load_indexes(indexes.low),
                high = load_indexes(indexes.high), first_half = load_indexes(indexes.first_half),
                second_half = load_indexes(indexes.second_half);
    avx512::reg high_nibble = avx512::splat8(0xF0), lead_nibble = avx512::splat8(0xE0),
                below_continuation = avx512::splat8(0xC0);
    avx512::reg offset_bias = splat16(syllable_fields::offset_bias),
                last_offset = splat16(syllable_fields::count - 1),
                initial_multiplier = splat16(syllable_fields::initial_multiplier),
                per_initial = splat16(syllable_fields::per_initial),
                by_28 = splat16(syllable_fields::by_28), by_6 = splat16(syllable_fields::by_6),
                final_gap_bias = splat16(syllable_fields::final_gap_bias),
                code_base = splat16(syllable_fields::code_base), one = splat16(1);
};

// The 16-bit lanes of 32 bytes of `v`, the first or second half.
avx512::reg widen(avx512::reg v, avx512::reg half) {
    return avx512::permute8_where(even_bytes, half, v);
}

// The codes of the syllables whose first continuations stand in 32 lanes
// (where `second` is set), 0 in every other lane.
avx512::reg syllable_codes(avx512::reg before, avx512::reg x, avx512::reg after,
                           avx512::mask32 second, const constants &k) {
    const avx512::reg offset =
        avx512::add16(avx512::add16(avx512::shift_left16<12>(before), avx512::shift_left16<6>(x)),
                      avx512::add16(after, k.offset_bias));
    const avx512::mask32 syllable = avx512::at_most_u16(second, offset, k.last_offset);
    const avx512::reg initial = avx512::shift_right16<syllable_fields::initial_shift>(
        avx512::mul_high_u16(offset, k.initial_multiplier));
    const avx512::reg rest = avx512::sub16(offset, avx512::mul_low16(initial, k.per_initial));
    const avx512::reg vowel = avx512::mul_high_u16(rest, k.by_28);
    const avx512::reg vowel_gaps =
        avx512::shift_left16<6>(avx512::mul_high_u16(avx512::add16(vowel, k.one), k.by_6));
    const avx512::reg final_gap =
        avx512::sub16(avx512::mul_high_u16(avx512::add16(rest, k.final_gap_bias), k.by_28), vowel);
    const avx512::reg sum =
        avx512::add16(avx512::add16(avx512::add16(k.code_base, avx512::shift_left16<10>(initial)),
                                    avx512::add16(rest, avx512::shift_left16<2>(vowel))),
                      avx512::add16(vowel_gaps, final_gap));
    return avx512::keep16(syllable, sum);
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
    const avx512::reg stop0 = avx512::splat8(stops.byte[0]), stop1 = avx512::splat8(stops.byte[1]),
                      stop2 = avx512::splat8(stops.byte[2]);
    size_t i = 0, o = 0;
    // The window before, as in syllable_windows.h.
    avx512::reg previous = avx512::zero(), previous_low = avx512::zero();
    uint64_t previous_lead = 0, previous_ends = uint64_t{1} << 63;
    bool ascii_before = true;
    run_stop why = run_stop::unit;
    while (r.inlen - i > window) {
        if (r.outlen - o < room_needed) {
            why = run_stop::room;
            break;
        }
        const avx512::reg x = avx512::load(in + i);
        const uint64_t ascii = ~avx512::byte_mask(x);
        if (!with_stops && ascii_before && ascii == ~uint64_t{0}) {
            avx512::store(out + o, x);
            i += window;
            o += window;
            continue;
        }
        const avx512::reg after = avx512::load(in + i + 1);
        const avx512::reg before = avx512::permute8(x, k.before, previous);
        const uint64_t lead = avx512::equal8(avx512::bit_and(x, k.high_nibble), k.lead_nibble);
        const uint64_t continuation = avx512::less8(x, k.below_continuation);
        const uint64_t second = lead << 1 | previous_lead >> 63;
        const uint64_t third = lead << 2 | previous_lead >> 62;
        uint64_t misfit = ~(ascii | lead | continuation) | (continuation ^ (second | third));
        if constexpr (with_stops)
            misfit |=
                avx512::equal8(x, stop0) | avx512::equal8(x, stop1) | avx512::equal8(x, stop2);
        const uint64_t ends = ascii | third;

        const avx512::reg codes_first =
            syllable_codes(widen(before, k.first_half), widen(x, k.first_half),
                           widen(after, k.first_half), static_cast<avx512::mask32>(second), k);
        const avx512::reg codes_second = syllable_codes(
            widen(before, k.second_half), widen(x, k.second_half), widen(after, k.second_half),
            static_cast<avx512::mask32>(second >> 32), k);
        const avx512::reg high = avx512::permute8(codes_first, k.high, codes_second);
        avx512::reg low = avx512::permute8(codes_first, k.low, codes_second);
        const avx512::reg placed = avx512::blend8(
            second, avx512::blend8(third, x, avx512::permute8(low, k.before, previous_low)), high);
        const uint64_t keep = ascii | second | third;
        avx512::store(out + o, avx512::compress8(keep, placed));
        const uint64_t table = second & avx512::equal8(high, avx512::zero());
        // A window of more than a few table characters is the scalar
        // level's, as in syllable_windows.h; Korean prose has one or two.
        const unsigned fit = avx512::popcount(table) > most_table_characters ? 0
                             : misfit == 0                                   ? 64
                                           : static_cast<unsigned>(__builtin_ctzll(misfit));
        const int taken =
            table == 0 ? static_cast<int>(fit)
                       : write_table_characters(in + i, out + o, table, fit, [&](unsigned at) {
                             return avx512::popcount(keep & below(at));
                         });
        if (table >> 63 & 1)
            low = avx512::with_bytes(low, avx512::mask64{1} << 63,
                                     static_cast<uint8_t>(table_code(in + i + window - 2)));
        if (taken == 64) {
            o += avx512::popcount(keep);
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
        o += last >= 0 ? avx512::popcount(keep & below(static_cast<unsigned>(last) + 1)) : 0;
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
