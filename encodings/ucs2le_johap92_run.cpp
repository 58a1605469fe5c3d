// Bulk conversion of plain characters from UCS-2LE to JOHAP92: ASCII,
// Hangul syllables, the user-defined area and table characters, with
// byte-order marks dropped. Each unit's code comes from one page lookup.
#include "encodings/ucs2le_johap92_run.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encodings/UCS-2.h"
#include "encodings/johap92_unit_pages.h"

namespace icv {
namespace {

constexpr uint32_t byte_order_mark = 0xFEFF;

struct cursor {
    const unsigned char *in;
    size_t units;  // whole units of input
    unsigned char *out;
    size_t outlen;
    size_t i = 0;  // units consumed
    size_t o = 0;  // bytes produced
};

uint32_t unit_at(const unsigned char *in, size_t i) {
    return uint32_t{in[2 * i]} | uint32_t{in[2 * i + 1]} << 8;
}

uint32_t code_of_unit(uint32_t unit) {
    return johap92::unit_pages[johap92::unit_page_of[unit >> 8]][unit & 0xFF];
}

// One unit; false when the loop must take it (or its output does not fit).
bool convert_unit(cursor &c, const run_request &r) {
    const uint32_t unit = unit_at(c.in, c.i);
    if (unit == r.stop_incs[0] || unit == r.stop_incs[1])
        return false;
    if (unit == byte_order_mark) {
        ++c.i;
        return true;
    }
    const uint32_t code = code_of_unit(unit);
    if (code == 0 && (unit != 0 || !r.nul_is_plain))
        return false;
    if (code < 0x80) {
        c.out[c.o++] = static_cast<unsigned char>(code);
    } else {
        if (c.outlen - c.o < 2)
            return false;
        c.out[c.o] = static_cast<unsigned char>(code >> 8);
        c.out[c.o + 1] = static_cast<unsigned char>(code);
        c.o += 2;
    }
    ++c.i;
    return true;
}

#if defined(__SSE2__)
// Eight units that are all ASCII other than NUL and the stop incs, packed to
// eight bytes; false (nothing done) when any unit is not.
bool convert_ascii_block(cursor &c, const run_request &r) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c.in + 2 * c.i));
    const __m128i non_ascii = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    __m128i special = _mm_cmpeq_epi16(units, _mm_setzero_si128());
    special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(r.stop_incs[0]))));
    special = _mm_or_si128(special, _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(r.stop_incs[1]))));
    special = _mm_or_si128(special, _mm_xor_si128(_mm_cmpeq_epi16(non_ascii, _mm_setzero_si128()),
                                                  _mm_set1_epi32(-1)));
    if (_mm_movemask_epi8(special) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(c.out + c.o), _mm_packus_epi16(units, units));
    c.i += 8;
    c.o += 8;
    return true;
}
#endif

void fix_byte_order(generic_iconv_state *st, const cursor &c) {
    auto *word = static_cast<uint32_t *>(st->from_enc_udata);
    if (c.i != 0 && (*word & ucs2::endianness_set_field) == 0)
        ucs2::set_endianness(word, c.in);
}

template <bool use_simd>
run_result convert_run(generic_iconv_state *st, const run_request &r) {
    cursor c{r.in, r.inlen / 2, r.out, r.outlen};
    // A stop inc beyond 16 bits never matches a unit; 0xFFFF stands for it,
    // a unit that the loop takes anyway.
    run_request req = r;
    for (uint32_t &stop : req.stop_incs)
        if (stop > 0xFFFF)
            stop = 0xFFFF;
    while (c.i < c.units && c.o < c.outlen) {
#if defined(__SSE2__)
        if constexpr (use_simd) {
            if (c.units - c.i >= 8 && c.outlen - c.o >= 8 && convert_ascii_block(c, req))
                continue;
        }
#endif
        if (!convert_unit(c, req))
            break;
    }
    fix_byte_order(st, c);
    return {2 * c.i, c.o};
}

}  // namespace

run_result convert_ucs2le_johap92_run(generic_iconv_state *st, const run_request &request) {
    return convert_run<true>(st, request);
}

run_result convert_ucs2le_johap92_run_scalar(generic_iconv_state *st, const run_request &request) {
    return convert_run<false>(st, request);
}

}  // namespace icv
