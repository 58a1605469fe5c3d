// The operations of the decoding blocks that read alike for every
// instruction set: the compiler's own vector arithmetic over the layer's
// register type, compiled to the instructions of the set that the including
// kernel is built for. D, the set's own struct, adds what each set does its
// own way (loads and stores, byte masks, shuffles, widening).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fastpath/johap92_ucs2le/block_tables.h"
#include "generic_iconv/run_converter.h"

namespace icv::fastpath::johap92_ucs2le {

// `Words` and `Octets` are the compiler's vector types of the register's
// size in 16-bit and 8-bit lanes; each operation takes the layer's register
// type as it comes.
template <class D, class Words, class Octets>
struct lane_ops {
    template <class R>
    static Words as_words(R a) {
        return __builtin_bit_cast(Words, a);
    }
    template <class R>
    static Octets as_octets(R a) {
        return __builtin_bit_cast(Octets, a);
    }

    // 16-bit lanes.
    template <class R>
    static R add(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) + as_words(b));
    }
    template <class R>
    static R sub(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) - as_words(b));
    }
    template <class R>
    static R mul_low(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) * as_words(b));
    }
    template <int n, class R>
    static R shift_left(R a) {
        return __builtin_bit_cast(R, as_words(a) << n);
    }
    template <int n, class R>
    static R shift_right(R a) {
        return __builtin_bit_cast(R, as_words(a) >> n);
    }
    template <class R>
    static R equal(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) == as_words(b));
    }

    template <class R>
    static R bit_or(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) | as_words(b));
    }
    template <class R>
    static R bit_and(R a, R b) {
        return __builtin_bit_cast(R, as_words(a) & as_words(b));
    }
    template <class R>
    static R and_not(R a, R b) {
        return __builtin_bit_cast(R, ~as_words(a) & as_words(b));
    }
    static auto constant(const repeated &r) { return D::load(r.bytes); }

    // 8-bit lanes.
    template <class R>
    static R add_bytes(R a, R b) {
        return __builtin_bit_cast(R, as_octets(a) + as_octets(b));
    }
    template <class R>
    static R sub_bytes(R a, R b) {
        return __builtin_bit_cast(R, as_octets(a) - as_octets(b));
    }

    static uint64_t high_mask(const unsigned char *p) { return D::byte_mask(D::load(p)); }
    static uint64_t equal_mask(const unsigned char *p, const uint8_t (&stop)[run_stop_count]) {
        const auto x = D::load(p);
        const Octets o = as_octets(x);
        return D::byte_mask(
            __builtin_bit_cast(decltype(x), (o == stop[0]) | (o == stop[1]) | (o == stop[2])));
    }
};

}  // namespace icv::fastpath::johap92_ucs2le
