// Random texts of prefixes, digits, other text, Hangul, marks and illegal
// units, cut into calls at every character boundary and driven with small
// output rooms: the output is what the hex restore rules give for those
// calls, so held characters are never lost, reordered or written twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "tests/restore/stream.h"

namespace icv::test {
namespace {

constexpr int restore_bits = ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX;
// Illegal units are written as hexadecimal strings so that no call stops.
constexpr int illegal_as_hex = ICV_ILLEGAL_REPLACE_HEX;

int digit_value(char16_t u) {
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The restore rules at the level of characters. One call continues the
// attempt of the characters held from the call before; an attempt that
// fails writes those as text and gives the present character to the
// ordinary conversion, which the module itself does with restoring off.
// When that character does not fit, the caller's next call offers it to a
// new attempt: `released_at` names the calls where that happened.
class restore_model {
  public:
    explicit restore_model(int flags) : flags_(flags), plain_(flags & ~restore_bits) {}

    bytes run(const std::vector<std::u16string> &calls,
              const std::vector<size_t> &released_at = {}) {
        bytes out;
        std::u16string held;
        for (size_t call_no = 0; call_no < calls.size(); ++call_no) {
            const std::u16string &call = calls[call_no];
            if (std::ranges::find(released_at, call_no) != released_at.end())
                out = out + as_text(std::exchange(held, {}));
            size_t i = 0;
            while (i < call.size()) {
                const std::u16string earlier = std::exchange(held, {});
                std::u16string attempt = earlier;
                size_t next = i;
                const std::u16string *prefix = attempt.empty() ? nullptr : prefix_for(attempt[0]);
                bool broken = false;
                while (attempt.size() < 6 && next < call.size()) {
                    const char16_t u = call[next];
                    if (attempt.empty())
                        prefix = prefix_for(u);
                    if (prefix == nullptr || !fits(*prefix, attempt.size(), u)) {
                        broken = true;
                        break;
                    }
                    attempt.push_back(u);
                    ++next;
                }
                if (!broken) {
                    i = next;
                    if (attempt.size() == 6)
                        out.push_back(static_cast<unsigned char>(digit_value(attempt[4]) * 16 +
                                                                 digit_value(attempt[5])));
                    else
                        held = attempt;
                    continue;
                }
                out = out + as_text(earlier);
                out = out + plain(call[i]);
                ++i;
            }
        }
        return out + as_text(held);
    }

  private:
    const std::u16string non_id_prefix = u"NI--";
    const std::u16string illegal_prefix = u"IL--";

    const std::u16string *prefix_for(char16_t first) const {
        if ((flags_ & ICV_ILLEGAL_RESTORE_HEX) && first == illegal_prefix[0])
            return &illegal_prefix;
        if ((flags_ & ICV_NON_ID_RESTORE_HEX) && first == non_id_prefix[0])
            return &non_id_prefix;
        return nullptr;
    }
    static bool fits(const std::u16string &prefix, size_t k, char16_t u) {
        return k < 4 ? u == prefix[k] : digit_value(u) != -1;
    }
    // Held characters are prefix characters and digits: ASCII, one byte each.
    static bytes as_text(const std::u16string &units) { return bytes(units.begin(), units.end()); }
    const bytes &plain(char16_t u) {
        auto it = plain_output_.find(u);
        if (it == plain_output_.end())
            it = plain_output_.emplace(u, plain_.feed(le(std::u16string(1, u))).output).first;
        return it->second;
    }

    int flags_;
    conversion plain_;
    std::map<char16_t, bytes> plain_output_;
};

std::u16string random_text(std::mt19937 &rng, size_t pieces) {
    static const std::u16string parts[] = {
        u"IL--", u"NI--", u"IL-", u"NI", u"I", u"N", u"-", u"4", u"f", u"C", u"0", u"9", u"x", u"G",
        u" ", u"\uAC00", u"\uD7A3", u"\uFEFF", u"\xD800",
        // Long plain runs, for a converter that takes runs of text at once.
        u"plain ascii text of some length ", u"\uAC00\uAC01\uAC02\uAC03\uAC04\uAC05\uAC06\uAC07"};
    std::uniform_int_distribution<size_t> pick(0, std::size(parts) - 1);
    std::u16string s;
    for (size_t i = 0; i < pieces; ++i)
        s += parts[pick(rng)];
    return s;
}

// Every cut of a short text; of a long one every cut into two calls and a
// sample of the cuts into three.
std::vector<std::vector<size_t>> some_cuts(std::mt19937 &rng, size_t length, size_t calls) {
    constexpr size_t every_cut_up_to = 24;
    constexpr size_t sampled = 64;
    std::vector<std::vector<size_t>> cuts = all_cuts(length, calls);
    if (calls < 3 || length <= every_cut_up_to)
        return cuts;
    std::shuffle(cuts.begin(), cuts.end(), rng);
    cuts.resize(sampled);
    return cuts;
}

TEST(RestoreProperty, OutputFollowsTheRulesForEveryCutAndRoom) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<size_t> length(1, 6);
    for (int text_no = 0; text_no < 60; ++text_no) {
        const std::u16string units = random_text(rng, length(rng));
        for (const int flags :
             {int{ICV_ILLEGAL_RESTORE_HEX}, int{ICV_NON_ID_RESTORE_HEX}, restore_bits}) {
            restore_model model(flags | illegal_as_hex);
            for (const size_t calls : {1u, 2u, 3u}) {
                for (const auto &at : some_cuts(rng, units.size(), calls)) {
                    const auto pieces = cut(units, at);
                    for (const size_t room : {1u, 2u, 5u, 64u}) {
                        SCOPED_TRACE(describe(pieces) + " flags " + std::to_string(flags) +
                                     " room " + std::to_string(room));
                        const conversion c(flags | illegal_as_hex);
                        const stream_result s = stream_through(c, pieces, room);
                        if (room == 64) {
                            ASSERT_EQ(s.released_at, std::vector<size_t>{});
                        }
                        ASSERT_EQ(s.output, model.run(pieces, s.released_at));
                    }
                }
            }
        }
    }
}

// The model's own anchor: in one call it gives what the module gives, and a
// cut that breaks a held attempt is where the two part ways on purpose.
TEST(RestoreProperty, ModelAgreesWithKnownCases) {
    restore_model model(ICV_ILLEGAL_RESTORE_HEX);
    EXPECT_EQ(model.run({u"IIL--41"}), text("IA"));
    EXPECT_EQ(model.run({u"I", u"IL--41"}), text("IIL--41"));
    EXPECT_EQ(model.run({u"IL-", u"-41"}), text("A"));
    EXPECT_EQ(model.run({u"IL-"}), text("IL-"));
}

}  // namespace
}  // namespace icv::test
