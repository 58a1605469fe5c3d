/*
 * Builds at compile time a table that repeats each syllable constant across all 32 lanes, so
 * narrower registers can load from the same entry.
 */
#include "fastpath/ucs2le_johap92/block_tables.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

constexpr syllable_constant_table make_syllable_constants() {
    syllable_constant_table t{};
    // Calls may come in any order, but an enumerator without one keeps zero lanes.
    const auto set = [&t](syllable_constant c, uint32_t x) {
        for (uint16_t &lane : t.of[static_cast<size_t>(c)].lane)
            lane = static_cast<uint16_t>(x);
    };
    using k = syllable_constant;
    set(k::first, first_syllable);
    set(k::last_offset, syllable_count - 1);
    set(k::by_588, by_588.multiplier);
    set(k::n588, 588);
    set(k::by_28, by_28.multiplier);
    set(k::n28, 28);
    set(k::four, 4);
    set(k::ten, 10);
    set(k::sixteen, 16);
    set(k::three, 3);
    set(k::one, 1);
    set(k::two, 2);
    set(k::lead_bit, 0x8000);
    return t;
}

}  // namespace

// Constant initialization makes the values ready before any static constructor could run a kernel.
constinit const syllable_constant_table syllable_constants = make_syllable_constants();

}  // namespace icv::fastpath::ucs2le_johap92
