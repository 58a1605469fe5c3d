// The shape every pair's fast path shares: its widest vector kernel over
// blocks; where the blocks stop at a character they do not take, the scalar
// level takes that character (and a block's worth more where the blocks
// could take nothing, as in text of such characters only); then blocks
// again. Where the blocks stop for want of input or room, the scalar level
// goes on to its own stop. What neither takes is left to the character loop.
#pragma once

#include <algorithm>
#include <cstddef>

#include "generic_iconv/run_converter.h"

namespace icv::fastpath {

// The part of `r` that `done` has not used.
inline run_request rest_of(const run_request &r, const run_result &done) {
    run_request rest = r;
    rest.in += done.consumed;
    rest.inlen -= done.consumed;
    rest.out += done.produced;
    rest.outlen -= done.produced;
    return rest;
}

inline void add(run_result &total, const run_result &step) {
    total.consumed += step.consumed;
    total.produced += step.produced;
    total.non_identical += step.non_identical;
    total.why = step.why;
}

// `blocks` and `scalar` are kernels of one pair; `block_bytes` is the input
// one block of `blocks` takes, `character_bytes` what the scalar level takes
// after blocks that made progress stopped (by default a block's worth, for
// kernels that stop only at whole blocks).
inline run_result drive(generic_iconv_state *st, const run_request &r, run_converter blocks,
                        run_converter scalar, size_t block_bytes, size_t character_bytes = 0) {
    if (character_bytes == 0)
        character_bytes = block_bytes;
    run_result total{0, 0, 0, run_stop::input_end};
    for (;;) {
        // The request as given while nothing is done: no copy of it on the
        // way into a call that often converts everything.
        const run_result b = total.consumed == 0 && total.produced == 0
                                 ? blocks(st, r)
                                 : blocks(st, rest_of(r, total));
        add(total, b);
        if (total.consumed == r.inlen)
            return total;
        run_request tail = rest_of(r, total);
        const bool bounded = b.why == run_stop::unit;
        if (bounded)
            tail.inlen = std::min(tail.inlen, b.consumed == 0 ? block_bytes : character_bytes);
        const run_result s = scalar(st, tail);
        add(total, s);
        const bool slice_done = bounded && s.why == run_stop::input_end && s.consumed != 0;
        if (!slice_done || total.consumed == r.inlen) {
            total.why = total.consumed == r.inlen ? run_stop::input_end : s.why;
            return total;
        }
    }
}

// The same for a pair whose characters differ in length, whose blocks take
// ASCII only: where a block holds anything else, `scalar_before` converts
// the characters that start in the next `stretch` bytes (the last may reach
// past them), and blocks go on after them. Where the blocks took nothing,
// the scalar level goes on for `stretch_after_none` bytes if that is set:
// text the blocks leave character after character.
using scalar_before_kernel = run_result (*)(generic_iconv_state *st, const run_request &r,
                                            size_t end);

inline run_result drive_ascii_blocks(generic_iconv_state *st, const run_request &r,
                                     run_converter blocks, run_converter scalar,
                                     scalar_before_kernel scalar_before, size_t stretch,
                                     size_t stretch_after_none = 0) {
    run_result total{0, 0, 0, run_stop::input_end};
    for (;;) {
        const run_result b = blocks(st, rest_of(r, total));
        add(total, b);
        const run_request tail = rest_of(r, total);
        if (b.why != run_stop::unit || tail.inlen < stretch) {
            add(total, scalar(st, tail));
            return total;
        }
        const size_t end = b.consumed == 0 && stretch_after_none != 0
                               ? std::min(stretch_after_none, tail.inlen)
                               : stretch;
        const run_result s = scalar_before(st, tail, end);
        add(total, s);
        if (s.why != run_stop::input_end || total.consumed == r.inlen)
            return total;
    }
}

}  // namespace icv::fastpath
