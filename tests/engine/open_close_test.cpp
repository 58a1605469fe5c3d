// Opening and closing a conversion: the preconditions, the codecs' private
// data, optional members and the transliteration plug-in.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "generic_iconv/module_interface.h"
#include "tests/engine/allocation_counter.h"
#include "tests/engine/engine_harness.h"
#include "tests/support/death_test_style.h"

using namespace icv::test;

namespace {

// Looks without loading: a handle found this way is given back at once.
bool plugin_loaded() {
    void *handle = dlopen(icv::translit_plugin_path, RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen adds a reference to the library even with RTLD_NOLOAD. Without this
    // dlclose the check itself would keep the plug-in loaded, and the later checks that close
    // unloads it would fail.
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// The descriptor comes in by value, so the shared fake keeps its own init_udata and only the copy
// fails.
encoding_desc with_failing_init(encoding_desc d) {
    d.init_udata = failing_init_udata;
    return d;
}

// A state keeps pointers to its descriptors, so these copies live at namespace scope and outlast
// every conversion opened on them.
const encoding_desc source_failing = with_failing_init(fake_source);
const encoding_desc target_failing = with_failing_init(fake_target);

// Gives each test an empty call record and a process without the plug-in, so that what a test
// counts or finds loaded comes from its own open. A failed assertion here skips the test body.
class OpenClose : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_calls();
        ASSERT_FALSE(plugin_loaded()) << "test plug-in loaded before the test";
    }
};

TEST(OpenPreconditions, EachBrokenPreconditionStopsOnTheFirstAssertionItBreaks) {
    use_clean_death_test_children();
    // The expressions as the assertion prints them, in the order they are checked. The match is
    // character by character, odd spacing included, because assertion_report escapes the pattern
    // characters; rewording an assertion in the engine means changing it here too.
    const char *const assertions[] = {
        "st != NULL && st->from_enc_udata == NULL && st->to_enc_udata == NULL",
        "!st->from_wchar || !st->to_wchar",
        "st->from_wchar? (NULL != st->from_enc->read_wchar): 1",
        "st->to_wchar? (NULL != st->to_enc->output_wchar): 1",
    };
    // Only its address is used, as a private data pointer that is not null.
    int data = 0;
    struct broken {
        const char *what;
        void *from_udata, *to_udata;
        int from_wchar, to_wchar;
        // Index into assertions of the report expected. With from_wchar 1 and to_wchar 0, for
        // example, checks 0 and 1 pass, and check 2 fails because the minimal source has no
        // read_wchar.
        size_t first_failing;
    };
    // Each state also breaks every later precondition that it can, so that
    // only the order of the checks decides which one reports.
    const broken cases[] = {
        {"source private data present", &data, nullptr, 1, 1, 0},
        {"target private data present", nullptr, &data, 1, 1, 0},
        {"both wide modes, neither wide operation", nullptr, nullptr, 1, 1, 1},
        {"wide source without read_wchar", nullptr, nullptr, 1, 0, 2},
        {"wide target without output_wchar", nullptr, nullptr, 0, 1, 3},
    };
    for (const broken &c : cases) {
        SCOPED_TRACE(c.what);
        generic_iconv_state st{};
        st.from_enc = &minimal_source;
        st.to_enc = &minimal_target;
        st.from_enc_udata = c.from_udata;
        st.to_enc_udata = c.to_udata;
        st.from_wchar = c.from_wchar;
        st.to_wchar = c.to_wchar;
        // The open runs in a child process, which dies; the parent's state stays unopened, needs
        // no close, and the loop goes on to the next case.
        EXPECT_DEATH(
            _generic_iconv_open(&st),
            assertion_report(assertions[c.first_failing], "generic_iconv", "_generic_iconv_open"));
    }
    // A null state must fail on the first operand of the first assertion, before any member is
    // read through it.
    EXPECT_DEATH(_generic_iconv_open(nullptr),
                 assertion_report(assertions[0], "generic_iconv", "_generic_iconv_open"));
}

TEST(OpenPreconditions, OneWideModeWithItsOperationOpens) {
    for (const wide_side wide : {wide_side::source, wide_side::target}) {
        const engine_conversion conv(fake_source, fake_target, 0, wide);
        EXPECT_EQ(conv.opened, 1);
    }
}

TEST_F(OpenClose, CreatesBothSidesPrivateDataAndLoadsThePlugin) {
    {
        // The inner block ends the conversion's life, so its destructor has closed the state
        // before the plug-in is looked for again.
        engine_conversion conv;
        EXPECT_EQ(conv.opened, 1);
        EXPECT_NE(conv.st.from_enc_udata, nullptr);
        EXPECT_NE(conv.st.to_enc_udata, nullptr);
        EXPECT_EQ(count_calls(call::src_init), 1u);
        EXPECT_EQ(count_calls(call::dst_init), 1u);
        EXPECT_NE(conv.st.translit_lib, nullptr);
        EXPECT_NE(conv.st.transliterate, nullptr);
        EXPECT_TRUE(plugin_loaded());
    }
    EXPECT_FALSE(plugin_loaded()) << "close must unload the plug-in";
}

TEST_F(OpenClose, FailingSourceInitSkipsTheTargetButStillLoadsThePlugin) {
    {
        engine_conversion conv(source_failing, fake_target);
        // Saved before anything else, since the checks below may call library functions that
        // change errno.
        const int error = errno;
        EXPECT_EQ(conv.opened, 0);
        EXPECT_EQ(error, ENOMEM);
        EXPECT_EQ(count_calls(call::failing_init), 1u);
        EXPECT_EQ(count_calls(call::dst_init), 0u);
        EXPECT_EQ(conv.st.to_enc_udata, nullptr);
        EXPECT_NE(conv.st.translit_lib, nullptr);
        EXPECT_NE(conv.st.transliterate, nullptr);
    }
    EXPECT_FALSE(plugin_loaded()) << "close must unload the plug-in";
}

TEST_F(OpenClose, FailingTargetInitFailsTheOpenAndCloseFreesTheSource) {
    engine_conversion conv(fake_source, target_failing);
    const int error = errno;
    EXPECT_EQ(conv.opened, 0);
    EXPECT_EQ(error, ENOMEM);
    EXPECT_EQ(count_calls(call::src_init), 1u);
    EXPECT_EQ(count_calls(call::failing_init), 1u);
    EXPECT_NE(conv.st.from_enc_udata, nullptr);
    EXPECT_NE(conv.st.translit_lib, nullptr);
    // Closing by hand lets the test see what close leaves in the state. The destructor closes the
    // same state again, so the source's private data pointer has to be null by then.
    _generic_iconv_close(&conv.st);
    EXPECT_EQ(conv.st.from_enc_udata, nullptr);
    EXPECT_FALSE(plugin_loaded());
    conv.st.translit_lib = nullptr;  // closed already; the fixture closes again
}

TEST_F(OpenClose, EntryGivesTheInvalidHandleAndLeavesNothingBehindWhenEitherSideFails) {
    const std::pair<const encoding_desc *, const encoding_desc *> failing[] = {
        {&source_failing, &fake_target}, {&fake_source, &target_failing}};
    for (const auto &[from, to] : failing) {
        SCOPED_TRACE(from == &source_failing ? "source fails" : "target fails");
        const bind_icv_open binding(*from, *to);
        // The dynamic loader keeps some memory of its own over the first
        // rounds of loading the plug-in; that settles, while a leak of ours
        // would grow with every open.
        for (int round = 0; round < 2; ++round)
            ASSERT_EQ(_icv_open_attr(0, nullptr), icv::invalid_handle);
        const allocation_counts before = allocations_so_far();
        void *cd = nullptr;
        int error = 0;
        // Clearing errno in each round ties the ENOMEM to that round's open. Only the last round's
        // handle and error are checked, while the counts cover all three.
        for (int round = 0; round < 3; ++round) {
            errno = 0;
            cd = _icv_open_attr(0x4000, nullptr);
            error = errno;
        }
        const allocation_counts spent = allocations_so_far() - before;
        EXPECT_EQ(cd, icv::invalid_handle);
        EXPECT_EQ(error, ENOMEM);
        EXPECT_FALSE(plugin_loaded());
        // Without counting, every count is zero and the first check below would fail. With it,
        // that check keeps a balance of zero from passing merely because nothing was counted; one
        // block lost per open would give a balance of 3.
        if (allocation_counting_available()) {
            EXPECT_GT(spent.allocations, 0u) << "the counter must see the state being made";
            EXPECT_EQ(spent.live(), 0)
                << spent.allocations << " allocated, " << spent.releases << " freed";
        }
    }
}

TEST_F(OpenClose, MissingOptionalMembersAreSkippedThroughTheWholeLife) {
    // The illegal byte 0xEE comes out as its two hex digits after "IL--", between the untouched
    // letters.
    engine_conversion conv(minimal_source, minimal_target, ICV_ILLEGAL_REPLACE_HEX);
    ASSERT_EQ(conv.opened, 1);
    EXPECT_EQ(conv.st.from_enc_udata, nullptr);
    EXPECT_EQ(conv.st.to_enc_udata, nullptr);
    EXPECT_EQ(conv.convert({'a', fake_byte::illegal, 'b'}, 20).output, text("aIL--EEb"));
    // The same open state goes on with no policy, so the illegal byte now ends the call after one
    // character is consumed. The next call runs out of room instead, with three characters for two
    // bytes.
    conv.st.flags = 0;
    const call_result stopped = conv.convert({'a', fake_byte::illegal}, 20);
    EXPECT_EQ(stopped.error, EILSEQ);
    EXPECT_EQ(stopped.consumed, 1u);
    const call_result full = conv.convert(text("abc"), 2);
    EXPECT_EQ(full.error, E2BIG);
    char out[4];
    char *op = out;
    size_t left = sizeof out;
    // Null input makes a reset, tried with output room and without; both must return 0 on
    // descriptors that lack the optional members.
    EXPECT_EQ(_generic_iconv(&conv.st, nullptr, nullptr, &op, &left), 0u);
    EXPECT_EQ(_generic_iconv(&conv.st, nullptr, nullptr, nullptr, nullptr), 0u);
}

// A missing init_udata is no failure: the open still gives 1, where an init that fails gives 0.
// Each side is judged by itself, so the source still gets its data.
TEST_F(OpenClose, TargetWithoutInitLeavesItsPrivateDataEmpty) {
    engine_conversion conv(fake_source, minimal_target);
    EXPECT_EQ(conv.opened, 1);
    EXPECT_NE(conv.st.from_enc_udata, nullptr);
    EXPECT_EQ(conv.st.to_enc_udata, nullptr);
}

TEST_F(OpenClose, ClosingAStateThatHoldsNothingMakesNoCalls) {
    // Never opened: the descriptors are set, but the private data and plug-in handle are null, so
    // close has nothing to release. Where counting is unavailable, only the call record tests
    // this.
    generic_iconv_state st{};
    st.from_enc = &fake_source;
    st.to_enc = &fake_target;
    const allocation_counts before = allocations_so_far();
    _generic_iconv_close(&st);
    const allocation_counts spent = allocations_so_far() - before;
    EXPECT_TRUE(recorded_calls().empty());
    EXPECT_EQ(spent.events(), 0u);
}

TEST(CloseEntry, NullHandleIsEbadf) {
    errno = 0;
    _icv_close(nullptr);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
