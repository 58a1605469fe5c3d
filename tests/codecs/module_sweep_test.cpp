// Every UCS-2LE code unit through the built module, one call each, against
// what the tests expect of it independently of the codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include "tests/codecs/expected_johap92.h"
#include "tests/support/loaded_module.h"

namespace {

using namespace icv::test;

// The sweep turns each kind into the return values it demands: illegal must fail with EILSEQ and
// consume nothing, replaced must return 1, and the other five must return 0 with both input bytes
// consumed.
enum class outcome { ascii, syllable, user_defined, table, replaced, no_output, illegal };

// The output is empty for illegal and no_output alike, so the kind is what tells a refused unit
// from a silently consumed one.
struct expectation {
    outcome kind;
    bytes output;
};

// The lead byte goes first, unlike the input units, which are low byte first: 0xD931 becomes D9
// 31.
bytes code_bytes(uint32_t code) {
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF)};
}

// Trails 0x31..0x7E, then 0x91..0xFE, after the lead byte 0xD8.
uint32_t user_defined_code(uint32_t unit) {
    // Needs a unit in 0xF700..0xF7BB, since a smaller one would wrap. Index 77 (U+F74D) gives
    // 0xD87E and index 78 jumps the gap to 0xD891; the last, 187, gives 0x91 + 109 = 0xFE, so
    // 0xD8FE.
    const uint32_t index = unit - 0xF700;
    return 0xD800 + (index < 78 ? 0x31 + index : 0x91 + (index - 78));
}

// The fixed ranges come first and the table is asked only about what they leave over, so each unit
// gets exactly one kind and the counts in the sweep add up to 65536.
expectation expected_for(uint32_t unit) {
    if (unit < 0x80)
        return {outcome::ascii, {static_cast<unsigned char>(unit)}};
    // 2048 surrogates and the two units U+FFFE and U+FFFF, together the 2050 illegal units counted
    // below.
    if ((unit >= 0xD800 && unit <= 0xDFFF) || unit >= 0xFFFE)
        return {outcome::illegal, {}};
    // The byte-order mark is consumed without output wherever it occurs, not just at the start: in
    // the sweep it arrives after tens of thousands of other units.
    if (unit == 0xFEFF)
        return {outcome::no_output, {}};
    if (unit >= 0xAC00 && unit <= 0xD7A3)
        return {outcome::syllable, code_bytes(johab_syllable_code(unit))};
    if (unit >= 0xF700 && unit <= 0xF7BB)
        return {outcome::user_defined, code_bytes(user_defined_code(unit))};
    const auto &table = expected_forward_table();
    if (auto it = table.find(unit); it != table.end())
        return {outcome::table, code_bytes(it->second.code)};
    // What is left is legal UCS-2 without a JOHAP92 code, for example U+FFFD, and is expected as a
    // question mark.
    return {outcome::replaced, {'?'}};
}

// One descriptor serves all the calls, so a unit that left something behind, such as a failed one,
// would also show up as a mismatch at its successor.
TEST(ModuleSweep, EveryCodeUnitConvertsAsExpected) {
    loaded_module m;
    void *cd = m.open();
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    std::map<outcome, size_t> seen;
    size_t mismatches = 0;
    // The counter has to be wider than 16 bits: a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const expectation want = expected_for(unit);
        // Eight bytes of room exceed the two that the longest expected output needs, so a correct
        // conversion cannot fail for lack of room.
        const call_result got = convert(m, cd, ucs2le({unit}), 8);
        // Counted by the expected kind, before the result is judged, so the totals at the end
        // check the expectations themselves and do not depend on what the module did.
        ++seen[want.kind];
        bool ok = got.output == want.output;
        switch (want.kind) {
            case outcome::illegal:
                // Nothing may be consumed, which leaves the caller's input position on the
                // offending unit.
                ok = ok && got.failed() && got.error == EILSEQ && got.consumed == 0;
                break;
            case outcome::replaced:
                // The result counts non-identical conversions, so one replaced character gives 1.
                ok = ok && got.result == 1 && got.error == 0 && got.consumed == 2;
                break;
            default:
                ok = ok && got.result == 0 && got.error == 0 && got.consumed == 2;
                break;
        }
        // The short circuit raises mismatches only for a bad unit. The first 20 are described in
        // full and the rest are merely counted, which keeps a broad breakage readable.
        if (!ok && ++mismatches <= 20)
            ADD_FAILURE() << std::hex << "U+" << unit << ": result " << got.result << ", errno "
                          << std::dec << got.error << ", consumed " << got.consumed << ", output "
                          << ::testing::PrintToString(got.output) << ", expected "
                          << ::testing::PrintToString(want.output);
    }
    m.close(cd);
    EXPECT_EQ(mismatches, 0u);
    // How the 65536 units divide, as the codec's ranges and the table fix it.
    EXPECT_EQ(seen[outcome::ascii], 128u);
    // 0xD7A3 - 0xAC00 + 1 = 11172.
    EXPECT_EQ(seen[outcome::syllable], 11172u);
    EXPECT_EQ(seen[outcome::user_defined], 188u);
    EXPECT_EQ(seen[outcome::table], 8224u);
    EXPECT_EQ(seen[outcome::no_output], 1u);
    EXPECT_EQ(seen[outcome::illegal], 2050u);
    // The remainder: 65536 - 128 - 11172 - 188 - 8224 - 1 - 2050 = 43773.
    EXPECT_EQ(seen[outcome::replaced], 43773u);
}

// Illegal units are left out because the first would end the call; the other 65536 - 2050 = 63486
// units make an input of 126972 bytes.
TEST(ModuleSweep, AllLegalUnitsInOneCallGiveTheSameBytes) {
    // One long input, so that bulk conversion sees every unit as well.
    std::vector<unsigned> units;
    bytes want;
    size_t replaced = 0;
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const expectation e = expected_for(unit);
        if (e.kind == outcome::illegal)
            continue;
        units.push_back(unit);
        want.insert(want.end(), e.output.begin(), e.output.end());
        // The comparison adds 0 or 1, so the sum is the result the single call must return.
        replaced += e.kind == outcome::replaced;
    }
    bytes input;
    for (unsigned unit : units) {
        input.push_back(static_cast<unsigned char>(unit & 0xFF));
        input.push_back(static_cast<unsigned char>(unit >> 8));
    }
    loaded_module m;
    void *cd = m.open();
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    // The four spare bytes let surplus output show as a wrong size instead of being cut off by the
    // end of the buffer.
    const call_result got = convert(m, cd, input, want.size() + 4);
    m.close(cd);
    EXPECT_EQ(got.result, replaced);
    EXPECT_EQ(got.consumed, input.size());
    // Fatal on purpose: the mismatch search stops at the shorter range, so only with equal sizes
    // does reaching the end of the output mean that all bytes agree.
    ASSERT_EQ(got.output.size(), want.size());
    const auto diff = std::ranges::mismatch(got.output, want);
    EXPECT_TRUE(diff.in1 == got.output.end())
        << "first difference at output byte " << (diff.in1 - got.output.begin());
}

}  // namespace
