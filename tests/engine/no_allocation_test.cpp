// A conversion call allocates nothing: the C allocator is counted around each
// _icv_iconv call of the real module, under every kind of policy, with hex
// restoring, transliteration, failures and resets.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/allocation_counter.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

struct iconv_call {
    const bytes *input;  // null: a reset
    size_t room;
    bool with_output = true;
};

// Everything is prepared before counting starts, so that only the module's
// own work is counted.
allocation_counts count_during(const loaded_module &m, void *cd, const iconv_call &c) {
    std::array<char, 512> out{};
    char *op = out.data();
    size_t outleft = std::min(c.room, out.size());
    const char *in = c.input ? reinterpret_cast<const char *>(c.input->data()) : nullptr;
    size_t inleft = c.input ? c.input->size() : 0;
    const allocation_counts before = allocations_so_far();
    m.iconv(cd, c.input ? &in : nullptr, &inleft, c.with_output ? &op : nullptr, &outleft);
    return allocations_so_far() - before;
}

bytes concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Something of every kind: ASCII, Hangul, a table symbol, the user-defined
// area, characters JOHAP92 lacks (some the test plug-in transliterates),
// illegal units, byte-order marks, a NUL, hex strings and an odd last byte.
const bytes mixed =
    concat({ucs2le("Az"), ucs2le({0xAC00, 0xD7A3, 0x3000, 0xE000}),
            ucs2le({0x00E9, 0x20AC, 0x00E1, 0x00E8, 0x00E2, 0xFFFD}),
            ucs2le({0xD800, 0xFFFE, 0xFEFF, 0x0000}), ucs2le("IL--41NI--4aIL-"), bytes{0x41}});
const bytes held_at_end = ucs2le("xIL-");

const uint32_t policy_words[] = {
    0,
    ICV_REPLACE_INVALID,
    ICV_ILLEGAL_DISCARD,
    ICV_ILLEGAL_REPLACE_HEX,
    ICV_NON_ID_DISCARD,
    ICV_NON_ID_REPLACE_HEX,
    ICV_NON_ID_TRANSLITERATE,
    ICV_ILLEGAL_REPLACE_HEX | ICV_NON_ID_TRANSLITERATE,
    ICV_ILLEGAL_RESTORE_HEX,
    ICV_NON_ID_RESTORE_HEX,
    ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX | ICV_ILLEGAL_REPLACE_HEX |
        ICV_NON_ID_REPLACE_HEX,
    0xFFFFFFFF,
};

const iconv_call calls[] = {
    {&mixed, 512}, {&mixed, 7},         {&mixed, 0},    {&held_at_end, 512},
    {nullptr, 1},  {&held_at_end, 512}, {nullptr, 512}, {nullptr, 0, false},
};

class NoAllocation : public ::testing::TestWithParam<const char *> {};

TEST_P(NoAllocation, ConversionAndResetCallsNeverTouchTheAllocator) {
    if (!allocation_counting_available())
        GTEST_SKIP() << allocation_counting_unavailable;
    const loaded_module m(GetParam());
    for (const uint32_t flags : policy_words) {
        void *cd = m.open_attr(static_cast<int>(flags), nullptr);
        ASSERT_NE(cd, reinterpret_cast<void *>(-1));
        for (size_t i = 0; i < std::size(calls); ++i) {
            const allocation_counts spent = count_during(m, cd, calls[i]);
            EXPECT_EQ(spent.events(), 0u)
                << "flags 0x" << std::hex << flags << std::dec << ", call " << i << ": "
                << spent.allocations << " allocations, " << spent.resizes << " resizes, "
                << spent.releases << " frees";
        }
        m.close(cd);
    }
}

TEST(AllocationCounter, SeesTheOpenOfAConversion) {
    if (!allocation_counting_available())
        GTEST_SKIP() << allocation_counting_unavailable;
    const loaded_module m;
    const allocation_counts before = allocations_so_far();
    void *cd = m.open();
    const allocation_counts spent = allocations_so_far() - before;
    m.close(cd);
    EXPECT_GE(spent.allocations, 2u) << "the state and the UCS-2 side's private data";
}

INSTANTIATE_TEST_SUITE_P(Modules, NoAllocation,
                         ::testing::Values(ICV_TEST_MODULE_PATH, ICV_TESTPLUGIN_MODULE_PATH),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == ICV_TEST_MODULE_PATH
                                        ? "WithoutPlugin"
                                        : "WithTestPlugin";
                         });

}  // namespace
