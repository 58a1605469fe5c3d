// The transliteration plug-in through the real module: each way a plug-in
// answers, a plug-in without the function, and no plug-in at all.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "generic_iconv/generic_iconv.h"
#include "tests/policies/policy_support.h"

using namespace icv::test;

namespace {

// The handle is read as the module's own state struct, so the caller must first rule out the -1
// value that marks a failed open.
generic_iconv_state &state_of(void *cd) {
    return *static_cast<generic_iconv_state *>(cd);
}

// Looks without loading: a handle found this way is given back at once.
bool library_loaded(const char *path) {
    // RTLD_NOLOAD yields a handle only for a library that is already resident, but that handle
    // still adds a reference. Without the dlclose the library would outlive the conversion, and
    // the unload checks below would fail.
    void *handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// How often the test plug-in has been called, read from the loaded copy.
size_t plugin_calls() {
    // The counter lives in the loaded library, so totals are comparable only while some conversion
    // keeps it loaded; the tests take both readings with one open.
    void *handle = dlopen(ICV_TEST_TRANSLITERATOR_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return static_cast<size_t>(-1);
    const auto calls = reinterpret_cast<size_t (*)()>(dlsym(handle, "test_transliterate_calls"));
    // The function's code belongs to the library, so the call comes before the handle is given
    // back.
    const size_t n = calls();
    dlclose(handle);
    return n;
}

// Runs on the module copy built with the test plug-in's path. Tests that call m.open or
// m.open_attr themselves must also close the result, since TearDown closes only cd.
class TestPlugin : public module_conversion_test {
  protected:
    TestPlugin() : module_conversion_test(ICV_TESTPLUGIN_MODULE_PATH) {}
};

TEST_F(TestPlugin, EachAnswerOfThePluginGivesItsOutputAndTheCharacterStaysCounted) {
    struct answer {
        const char *what;
        unsigned unit;
        std::string written;
    };
    const answer answers[] = {
        {"one value", 0x00E9, "e"},
        {"several values", 0x20AC, "EUR"},
        {"all eight values", 0x00E5, "aaaaaaaa"},
        {"success with length 0", 0x00E8, ""},
        {"failure", 0x00E0, "?"},
        {"second value not in JOHAP92", 0x00E1, "?"},
        {"length beyond the eight values", 0x00E2, "?"},
        {"length not whole values", 0x00E3, "?"},
        {"success without a length", 0x00E4, "?"},
        {"nine values written", 0x00EA, "?"},
        {"twelve values written", 0x00EB, "?"},
        {"13 values written, a length of one", 0x00EC, "?"},
        {"24 values", 0x00ED, "?"},
        {"32 values", 0x00EE, "?"},
        {"200 values", 0x00EF, "?"},
    };
    open(ICV_NON_ID_TRANSLITERATE);
    for (const answer &a : answers) {
        SCOPED_TRACE(a.what);
        const size_t calls_before = plugin_calls();
        expect_call(convert(m, cd, between_neighbours(a.unit), policy_room),
                    {1, 0, 6, text("A" + a.written + "B")}, policy_room);
        EXPECT_EQ(plugin_calls(), calls_before + 1);
    }
}

TEST_F(TestPlugin, EveryCharacterIsCountedAndTransliteratedOnItsOwn) {
    open(ICV_NON_ID_TRANSLITERATE);
    // The result is 4 for four characters, although 0x00E8 writes nothing and 0x00E0 falls back to
    // "?".
    expect_call(convert(m, cd, ucs2le({0x00E9, 0x00E8, 0x20AC, 0x00E0}), policy_room),
                {4, 0, 8, text("eEUR?")}, policy_room);
}

TEST_F(TestPlugin, IsAskedOnlyWhenTransliterationDecidesForACharacterTheTargetLacks) {
    struct word_case {
        uint32_t word;
        bytes input;
        expected_call want;
    };
    // Discard and hex replacement both take precedence over transliteration. 0xD800 is illegal
    // input, so the illegal bits alone decide: EILSEQ without one, the hex string with one. "Ab"
    // converts directly.
    const word_case cases[] = {
        {0, ucs2le({0x00E9}), {1, 0, 2, text("?")}},
        {ICV_NON_ID_DISCARD | ICV_NON_ID_TRANSLITERATE, ucs2le({0x00E9}), {1, 0, 2, {}}},
        {ICV_NON_ID_REPLACE_HEX | ICV_NON_ID_TRANSLITERATE,
         ucs2le({0x00E9}),
         {1, 0, 2, text("NI--E9NI--00")}},
        {ICV_NON_ID_TRANSLITERATE, ucs2le({0xD800}), {call_failed, EILSEQ, 0, {}}},
        {ICV_NON_ID_TRANSLITERATE | ICV_ILLEGAL_REPLACE_HEX,
         ucs2le({0xD800}),
         {0, 0, 2, text("IL--00IL--D8")}},
        {ICV_NON_ID_TRANSLITERATE, ucs2le("Ab"), {0, 0, 4, text("Ab")}},
    };
    for (const word_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
        void *conv = m.open_attr(static_cast<int>(c.word), nullptr);
        const size_t calls_before = plugin_calls();
        expect_call(convert(m, conv, c.input, policy_room), c.want, policy_room);
        EXPECT_EQ(plugin_calls(), calls_before);
        m.close(conv);
    }
}

TEST_F(TestPlugin, ATransliterationThatDoesNotFitLeavesNothingAndIsRepeated) {
    open(ICV_NON_ID_TRANSLITERATE);
    const bytes euro = ucs2le({0x20AC});
    // "EUR" needs 3 bytes. With room for 2 nothing is written or consumed, so the same input can
    // be passed again and is counted by the call that succeeds.
    expect_call(convert(m, cd, euro, 2), {call_failed, E2BIG, 0, {}}, 2);
    expect_call(convert(m, cd, euro, 3), {1, 0, 2, text("EUR")}, 3);
}

TEST_F(TestPlugin, IsLoadedAtOpenAndUnloadedAtClose) {
    // Holds only while no conversion is open, which is why this test opens its own instead of
    // using the fixture's.
    ASSERT_FALSE(library_loaded(ICV_TEST_TRANSLITERATOR_PATH));
    void *conv = m.open();
    EXPECT_NE(state_of(conv).translit_lib, nullptr);
    EXPECT_NE(state_of(conv).transliterate, nullptr);
    EXPECT_TRUE(library_loaded(ICV_TEST_TRANSLITERATOR_PATH));
    m.close(conv);
    EXPECT_FALSE(library_loaded(ICV_TEST_TRANSLITERATOR_PATH));
}

// Without a usable plug-in the open succeeds and transliteration gives the
// default replacement.
void expect_no_transliteration(const loaded_module &m) {
    void *cd = m.open_attr(ICV_NON_ID_TRANSLITERATE, nullptr);
    // Must come before state_of, which would dereference the -1. ASSERT leaves only this helper,
    // not the calling test.
    ASSERT_NE(cd, reinterpret_cast<void *>(-1));
    EXPECT_EQ(state_of(cd).transliterate, nullptr);
    expect_call(convert(m, cd, between_neighbours(0x00E9), policy_room), {1, 0, 6, text("A?B")},
                policy_room);
    m.close(cd);
}

TEST(PluginWithoutTheFunction, IsLoadedAndUnloadedButNeverCalled) {
    const loaded_module m(ICV_NOSYMBOL_MODULE_PATH);
    ASSERT_FALSE(library_loaded(ICV_NO_TRANSLITERATE_PATH));
    void *cd = m.open();
    // The library handle is kept although the lookup found no function, so that close still has
    // something to unload.
    EXPECT_NE(state_of(cd).translit_lib, nullptr);
    EXPECT_TRUE(library_loaded(ICV_NO_TRANSLITERATE_PATH));
    m.close(cd);
    EXPECT_FALSE(library_loaded(ICV_NO_TRANSLITERATE_PATH));
    expect_no_transliteration(m);
}

TEST(PluginMissing, TheOpenSucceedsWithNothingLoaded) {
    // A plug-in present at the default path would be loaded by the open, and the null check on
    // translit_lib would then fail.
    if (access(ICV_DEFAULT_PLUGIN_PATH, F_OK) == 0)
        GTEST_SKIP() << ICV_DEFAULT_PLUGIN_PATH << " exists on this machine";
    const loaded_module m;
    void *cd = m.open();
    EXPECT_EQ(state_of(cd).translit_lib, nullptr);
    m.close(cd);
    expect_no_transliteration(m);
}

}  // namespace
