// The block algorithm of the vector kernels, written once over the vector
// type V: blocks of V::bytes input bytes that are all ASCII and hold no stop
// byte are copied as they are. A block with any other byte is left to the
// scalar level.
//
// Included only by the kernel of each instruction set, which is compiled for
// it; everything here depends on V, so that no function compiled for one
// instruction set is shared with code compiled for another.
#pragma once

#include <cstddef>

#include "fastpath/utf8_johap92/kernels.h"

namespace icv::fastpath::utf8_johap92 {

template <class V, bool with_stops>
run_result convert_ascii_blocks(const run_request &r) {
    using reg = typename V::reg;
    const stop_bytes stops = stop_bytes_of(r);
    const reg stop0 = V::splat(stops.byte[0]);
    const reg stop1 = V::splat(stops.byte[1]);
    const reg stop2 = V::splat(stops.byte[2]);
    size_t i = 0;  // ASCII in, ASCII out: produced equals consumed
    while (r.inlen - i >= V::bytes) {
        if (r.outlen - i < V::bytes)
            return {i, i, 0, run_stop::room};
        const reg v = V::load(r.in + i);
        if (V::any_high_bit(v))
            return {i, i, 0, run_stop::unit};
        if (with_stops && V::any(V::bit_or(V::equal(v, stop0),
                                           V::bit_or(V::equal(v, stop1), V::equal(v, stop2)))))
            return {i, i, 0, run_stop::unit};
        V::store(r.out + i, v);
        i += V::bytes;
    }
    return {i, i, 0, i == r.inlen ? run_stop::input_end : run_stop::unit};
}

template <class V>
run_result convert_ascii_blocks(const run_request &r) {
    const stop_bytes stops = stop_bytes_of(r);
    return stops.any_byte ? convert_ascii_blocks<V, true>(r) : convert_ascii_blocks<V, false>(r);
}

}  // namespace icv::fastpath::utf8_johap92
