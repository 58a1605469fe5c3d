// With a transliteration plug-in the fast path hands each character the
// target lacks to the engine's policy: the output, and how often the
// plug-in is asked, must be what the character loop gives.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <random>

#include "generic_iconv/generic_iconv.h"
#include "tests/fastpath/call_comparison.h"
#include "tests/support/loaded_module.h"

using namespace icv::test;

namespace {

// Characters with each answer of the test plug-in, characters it does not
// know, and the plain characters around them.
constexpr unsigned pool[] = {0x00E9, 0x20AC, 0x00E5, 0x00E8, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4,
                             0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0434, 'a',    'b',
                             ' ',    0xAC00, 0xB098, 0x4E00, 0x3131, 0xFEFF, 0x0000};

size_t plugin_calls() {
    void *handle = dlopen(ICV_TEST_TRANSLITERATOR_PATH, RTLD_NOW | RTLD_NOLOAD);
    const auto calls = reinterpret_cast<size_t (*)()>(dlsym(handle, "test_transliterate_calls"));
    const size_t n = calls ? calls() : 0;
    if (handle != nullptr)
        dlclose(handle);
    return n;
}

struct observed {
    call_result call;
    size_t asked;
};

observed convert_counting(const loaded_module &m, uint32_t word, const bytes &input, size_t room) {
    void *cd = m.open_attr(static_cast<int>(word), nullptr);
    const size_t before = plugin_calls();
    const call_result r = convert(m, cd, input, room);
    const size_t asked = plugin_calls() - before;
    m.close(cd);
    return {r, asked};
}

TEST(FastPathPlugin, AsksThePluginAsTheCharacterLoopDoes) {
    const loaded_module fast(ICV_PLUGIN_FAST_MODULE_PATH);
    const loaded_module reference(ICV_PLUGIN_OFF_MODULE_PATH);
    std::mt19937 rng(11);
    const auto below = [&](size_t n) {
        return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
    };
    for (int i = 0; i < 3000; ++i) {
        bytes input;
        for (size_t k = below(80); k > 0; --k) {
            const unsigned unit = below(3) == 0 ? pool[below(std::size(pool))]
                                                : 'a' + static_cast<unsigned>(below(26));
            input.push_back(static_cast<unsigned char>(unit));
            input.push_back(static_cast<unsigned char>(unit >> 8));
        }
        const size_t room = below(3) == 0 ? below(2 * input.size() + 1) : 8 * input.size() + 16;
        uint32_t word = ICV_NON_ID_TRANSLITERATE;
        if (below(4) == 0)
            word |= ICV_NON_ID_REPLACE_HEX;
        const observed expected = convert_counting(reference, word, input, room);
        const observed got = convert_counting(fast, word, input, room);
        ASSERT_TRUE(same(expected.call, got.call)) << "case " << i << "\n"
                                                   << describe(got.call) << "\n"
                                                   << describe(expected.call);
        ASSERT_EQ(expected.asked, got.asked) << "case " << i;
    }
}

}  // namespace
