#include "fastpath/ucs2le_johap92/block_tables.h"

namespace icv::fastpath::ucs2le_johap92 {
namespace {

constexpr constant_lanes splat(uint16_t x) {
    constant_lanes c{};
    for (uint16_t &lane : c.lane)
        lane = x;
    return c;
}

}  // namespace

constinit const constant_lanes syllable_constants[static_cast<size_t>(syllable_constant::count)] = {
    splat(by_588.multiplier),
    splat(588),
    splat(by_28.multiplier),
    splat(28),
    splat(4),
    splat(10),
    splat(16),
    splat(3),
    splat(1),
    splat(2),
    splat(0x8000),
};

}  // namespace icv::fastpath::ucs2le_johap92
