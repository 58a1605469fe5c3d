// A pair with a run converter against the same codecs without one: the
// engine keeps the loop's bookkeeping around runs, so a run converter that
// keeps its contract cannot be told from the loop. The fakes fill
// char_bytes, which the loop keeps until it commits a character.
#include "generic_iconv/run_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/engine_harness.h"

using namespace icv::test;

namespace {

encoding_desc runnable(const encoding_desc &d) {
    encoding_desc copy = d;
    copy.hex_to_int = fake_source.hex_to_int;
    return copy;
}

// The minimal fakes, once with a run converter and once without.
const encoding_desc run_source = runnable(minimal_source);
const encoding_desc run_target = minimal_target;
const encoding_desc loop_source = runnable(minimal_source);
const encoding_desc loop_target = minimal_target;

bool is_stop(const icv::run_request &r, unsigned char byte) {
    return std::find(std::begin(r.stop_incs), std::end(r.stop_incs), byte) != std::end(r.stop_incs);
}

// Takes the letters a to z, the characters both fakes map to themselves.
icv::run_result letters(generic_iconv_state *, const icv::run_request &r) {
    size_t n = 0;
    while (n < r.inlen && n < r.outlen && r.in[n] >= 'a' && r.in[n] <= 'z' &&
           !is_stop(r, r.in[n])) {
        r.out[n] = r.in[n];
        ++n;
    }
    return {n, n, 0, n == r.inlen ? icv::run_stop::input_end : icv::run_stop::unit};
}

struct step {
    uint32_t flags;
    bytes input;
};

std::vector<call_result> run_script(const encoding_desc &from, const encoding_desc &to,
                                    const std::vector<step> &script) {
    engine_conversion conv(from, to);
    std::vector<call_result> results;
    for (const step &s : script) {
        conv.st.flags = s.flags;
        results.push_back(conv.convert(s.input, 100));
    }
    return results;
}

TEST(RunConverter, KeepsTheBytesACodecLeftForTheNextStringAsTheLoopDoes) {
    using namespace fake_byte;
    const step shows_three_then_stops{0, {shows_3}};
    struct script_case {
        const char *what;
        std::vector<step> steps;
        std::string last_output;
    };
    const script_case cases[] = {
        {"marks only before the string: the codec's bytes still stand",
         {shows_three_then_stops, {ICV_NON_ID_REPLACE_HEX, {no_output, no_output, missing}}},
         "NI--ABNI--CDNI--EF"},
        {"a character converted by the run: its own bytes",
         {shows_three_then_stops, {ICV_NON_ID_REPLACE_HEX, {no_output, 'a', 'b', missing}}},
         "abNI--E9"},
        {"a character converted by the loop first",
         {shows_three_then_stops, {ICV_NON_ID_REPLACE_HEX, {'a', missing}}},
         "aNI--E9"},
        {"a string being restored stops the run",
         {{ICV_ILLEGAL_RESTORE_HEX, text("xyIL--41z")}},
         "xyAz"},
    };
    for (const script_case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto with_run = run_script(run_source, run_target, c.steps);
        const auto without = run_script(loop_source, loop_target, c.steps);
        ASSERT_EQ(with_run.size(), without.size());
        for (size_t k = 0; k < with_run.size(); ++k) {
            EXPECT_EQ(with_run[k].result, without[k].result);
            EXPECT_EQ(with_run[k].error, without[k].error);
            EXPECT_EQ(with_run[k].consumed, without[k].consumed);
            EXPECT_EQ(with_run[k].output, without[k].output);
        }
        EXPECT_EQ(with_run.back().output, text(c.last_output));
    }
}

}  // namespace

// This test binary's pairs with a run converter: only the run fakes above.
std::span<const icv::run_binding> icv::run_bindings() noexcept {
    static const run_binding bindings[] = {{&run_source, &run_target, letters}};
    return bindings;
}
