// Bulk conversion of plain characters from UCS-2LE to JOHAP92: ASCII,
// Hangul syllables, the user-defined area and table characters, with
// byte-order marks dropped. Each unit's code comes from one page lookup.
#include "encodings/ucs2le_johap92_run.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encodings/UCS-2.h"
#include "encodings/johap92_unit_pages.h"
#include "encodings/ucs2le_johap92_blocks.h"

namespace icv {
namespace {

constexpr uint32_t byte_order_mark = 0xFEFF;
// ASCII units in a row after which whole blocks are tried.
constexpr unsigned ascii_streak_for_blocks = 16;
constexpr size_t block_units = 16;

struct cursor {
    const unsigned char *in;
    size_t units;  // whole units of input
    unsigned char *out;
    size_t outlen;
    size_t i = 0;  // units consumed
    size_t o = 0;  // bytes produced
};

uint32_t unit_at(const unsigned char *in, size_t i) {
    uint16_t unit;
    std::memcpy(&unit, in + 2 * i, 2);  // one load; x86-64 is little-endian
    return unit;
}

uint32_t code_of_unit(uint32_t unit) {
    return johap92::unit_pages[johap92::unit_page_of[unit >> 8]][unit & 0xFF];
}

bool is_stop(uint32_t unit, const run_request &r) {
    return unit == r.stop_incs[0] || unit == r.stop_incs[1];
}

// One unit with every check; false when the loop must take it (or its
// output does not fit).
bool convert_unit(cursor &c, const run_request &r) {
    const uint32_t unit = unit_at(c.in, c.i);
    if (is_stop(unit, r))
        return false;
    if (unit == byte_order_mark) {
        ++c.i;
        return true;
    }
    const uint32_t code = code_of_unit(unit);
    if (code == 0 && (unit != 0 || !r.nul_is_plain))
        return false;
    const size_t length = code < 0x80 ? 1 : 2;
    if (c.outlen - c.o < length)
        return false;
    if (length == 2)
        c.out[c.o++] = static_cast<unsigned char>(code >> 8);
    c.out[c.o++] = static_cast<unsigned char>(code);
    ++c.i;
    return true;
}

enum class run_stop { end, rare_unit, ascii_streak };

// Units whose output surely fits (up to `end`), without room checks: each
// step may write two bytes, the second of which the next step overwrites.
// Works on locals, since stores through the byte pointer could alias them.
template <bool with_stops>
run_stop convert_plain_units(cursor &c, const run_request &r, size_t end) {
    const unsigned char *const in = c.in;
    unsigned char *const out = c.out;
    size_t i = c.i, o = c.o;
    unsigned ascii_streak = 0;
    run_stop why = run_stop::end;
    for (; i < end; ++i) {
        const uint32_t unit = unit_at(in, i);
        if constexpr (with_stops) {
            if (is_stop(unit, r)) {
                why = run_stop::rare_unit;
                break;
            }
        }
        const uint32_t code = code_of_unit(unit);
        if (code == 0) {
            why = run_stop::rare_unit;
            break;
        }
        const uint32_t two_bytes = code >> 7 != 0;
        out[o] = static_cast<unsigned char>(code >> (8 * two_bytes));
        out[o + 1] = static_cast<unsigned char>(code);
        o += 1 + two_bytes;
        ascii_streak = (ascii_streak + 1) & (two_bytes - 1);
        if (ascii_streak == ascii_streak_for_blocks) {
            ++i;
            why = run_stop::ascii_streak;
            break;
        }
    }
    c.i = i;
    c.o = o;
    return why;
}

#if defined(__SSE2__)
// Whole blocks of 16 units that are all ASCII other than NUL and the stop
// incs, each packed to 16 bytes.
void convert_ascii_blocks(cursor &c, const run_request &r) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i high_bits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i stop0 = _mm_set1_epi16(static_cast<short>(r.stop_incs[0]));
    const __m128i stop1 = _mm_set1_epi16(static_cast<short>(r.stop_incs[1]));
    const auto plain = [&](__m128i v) {
        __m128i bad = _mm_cmpeq_epi16(v, zero);
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, stop0));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, stop1));
        return _mm_andnot_si128(bad, _mm_cmpeq_epi16(_mm_and_si128(v, high_bits), zero));
    };
    while (c.units - c.i >= block_units && c.outlen - c.o >= block_units) {
        const auto *p = reinterpret_cast<const __m128i *>(c.in + 2 * c.i);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        if (_mm_movemask_epi8(_mm_and_si128(plain(a), plain(b))) != 0xFFFF)
            return;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(c.out + c.o), _mm_packus_epi16(a, b));
        c.i += block_units;
        c.o += block_units;
    }
}
#endif

void fix_byte_order(generic_iconv_state *st, const cursor &c) {
    auto *word = static_cast<uint32_t *>(st->from_enc_udata);
    if (c.i != 0 && (*word & ucs2::endianness_set_field) == 0)
        ucs2::set_endianness(word, c.in);
}

enum class simd { none, sse2, ssse3, avx2 };

template <simd level, bool with_stops>
void convert_units(cursor &c, const run_request &r) {
    constexpr auto convert_blocks =
        level == simd::avx2 ? convert_blocks_avx2 : convert_blocks_ssse3;
    while (c.i < c.units && c.o < c.outlen) {
        size_t end = c.i + std::min(c.units - c.i, (c.outlen - c.o) / 2);
        if constexpr (level >= simd::ssse3) {
            size_t produced = 0;
            const block_stop stop = convert_blocks(c.in + 2 * c.i, c.units - c.i, c.out + c.o,
                                                   c.outlen - c.o, r.stop_incs, produced);
            // Unit by unit up to and with the unit that stopped the blocks,
            // then blocks again.
            const size_t resume =
                stop.other_unit == no_other_unit ? c.units : c.i + stop.other_unit + 1;
            c.i += stop.consumed;
            c.o += produced;
            end = std::min(c.i + std::min(c.units - c.i, (c.outlen - c.o) / 2), resume);
        }
        const size_t before = c.i;
        const run_stop why = convert_plain_units<with_stops>(c, r, end);
        if (why == run_stop::ascii_streak) {
#if defined(__SSE2__)
            if constexpr (level != simd::none)
                convert_ascii_blocks(c, r);
#endif
            continue;
        }
        if (why == run_stop::end && c.i != before)
            continue;
        // A unit that needs a closer look, or room for less than two bytes.
        if (c.i == c.units || c.o == c.outlen || !convert_unit(c, r))
            break;
    }
}

template <simd level>
run_result convert_run(generic_iconv_state *st, const run_request &request) {
    cursor c{request.in, request.inlen / 2, request.out, request.outlen};
    // A stop inc beyond 16 bits never matches a unit; 0xFFFF stands for it,
    // a unit that the loop takes anyway.
    run_request r = request;
    for (uint32_t &stop : r.stop_incs)
        stop = std::min<uint32_t>(stop, 0xFFFF);
    if (r.stop_incs[0] == 0xFFFF && r.stop_incs[1] == 0xFFFF)
        convert_units<level, false>(c, r);
    else
        convert_units<level, true>(c, r);
    fix_byte_order(st, c);
    return {2 * c.i, c.o};
}

}  // namespace

run_result convert_ucs2le_johap92_run(generic_iconv_state *st, const run_request &request) {
    // Too short for a block: not worth asking what the machine has.
    if (request.inlen < 2 * block_units)
        return convert_run<simd::none>(st, request);
    if (have_avx2())
        return convert_run<simd::avx2>(st, request);
    return have_ssse3() ? convert_run<simd::ssse3>(st, request)
                        : convert_run<simd::sse2>(st, request);
}

run_result convert_ucs2le_johap92_run_ssse3(generic_iconv_state *st, const run_request &request) {
    return have_ssse3() ? convert_run<simd::ssse3>(st, request)
                        : convert_run<simd::sse2>(st, request);
}

run_result convert_ucs2le_johap92_run_sse2(generic_iconv_state *st, const run_request &request) {
    return convert_run<simd::sse2>(st, request);
}

run_result convert_ucs2le_johap92_run_scalar(generic_iconv_state *st, const run_request &request) {
    return convert_run<simd::none>(st, request);
}

}  // namespace icv
