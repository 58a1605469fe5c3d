// Every one- and two-byte sequence through the JOHAP92 reader and decoder,
// by class: which decode and to what, which are illegal and how many bytes
// they take, which wait for more input; and the classes in which the C
// library's JOHAB decoder reads them otherwise.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "encodings/JOHAP92.h"
#include "tests/reverse/expected_reverse.h"

namespace {

using icv::test::expected_read;
using icv::test::name_of;
using icv::test::sequence_class;

enum class outcome { decodes, illegal, incomplete };

struct reading {
    outcome result;
    int length = 0;  // bytes the reader took (illegal and decoded sequences)
    uint32_t value = 0;
    bool operator==(const reading &) const = default;
};

reading codec_read(const std::vector<unsigned char> &in) {
    generic_iconv_state st{};
    uint32_t inc = 0;
    const int n = icv::johap92::read_johap92_char(&st, in.data(), in.size(), &inc);
    if (st.status == EINVAL)
        return {outcome::incomplete, n};
    if (st.status == EILSEQ)
        return {outcome::illegal, n};
    uint32_t u = 0;
    size_t len = 0;
    if (icv::johap92::johap92_inc_to_ucs4(&u, &len, inc) <= 0)
        return {outcome::illegal, n};
    return {outcome::decodes, n, u};
}

// Calls `visit(bytes, expected)` for every single byte and for every lead
// byte with every trail byte.
void for_each_sequence(const std::function<void(const std::vector<unsigned char> &,
                                                const icv::test::expected_reading &)> &visit) {
    for (uint32_t lead = 0; lead < 256; ++lead) {
        visit({static_cast<unsigned char>(lead)}, expected_read(lead, std::nullopt));
        if (expected_read(lead, std::nullopt).kind != sequence_class::lone_lead)
            continue;
        for (uint32_t trail = 0; trail < 256; ++trail)
            visit({static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)},
                  expected_read(lead, trail));
    }
}

reading expected_reading_of(const icv::test::expected_reading &e) {
    switch (e.kind) {
        case sequence_class::ascii:
            return {outcome::decodes, 1, *e.value};
        case sequence_class::lone_lead:
            return {outcome::incomplete, 0};
        case sequence_class::starts_nothing:
            return {outcome::illegal, 1};
        default:
            return e.value ? reading{outcome::decodes, 2, *e.value} : reading{outcome::illegal, 2};
    }
}

TEST(ReverseReader, EveryOneAndTwoByteSequenceByClass) {
    // How many sequences each class holds, and whether they decode.
    const std::map<sequence_class, size_t> class_sizes = {
        {sequence_class::ascii, 128},         {sequence_class::lone_lead, 113},
        {sequence_class::starts_nothing, 15}, {sequence_class::syllable, 11172},
        {sequence_class::fill_jamo, 67},      {sequence_class::hangul_no_character, 9241},
        {sequence_class::user_defined, 188},  {sequence_class::symbol, 882},
        {sequence_class::symbol_own_key, 10}, {sequence_class::row4_jamo, 94},
        {sequence_class::later_addition, 3},  {sequence_class::symbol_unassigned, 139},
        {sequence_class::hanja, 4888},        {sequence_class::bad_trail, 2244},
    };
    std::map<sequence_class, size_t> seen;
    size_t wrong = 0;
    for_each_sequence([&](const std::vector<unsigned char> &in, const auto &expected) {
        ++seen[expected.kind];
        const reading got = codec_read(in);
        if (got != expected_reading_of(expected) && ++wrong <= 10)
            ADD_FAILURE() << name_of(expected.kind) << ": bytes " << std::hex << int{in[0]} << ' '
                          << (in.size() > 1 ? int{in[1]} : -1) << " read as outcome "
                          << static_cast<int>(got.result) << " length " << got.length << " value "
                          << got.value;
    });
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(seen, class_sizes);
}

// The C library's JOHAB decoder on one sequence.
reading system_read(iconv_t cd, const std::vector<unsigned char> &in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *ip = reinterpret_cast<char *>(const_cast<unsigned char *>(in.data()));
    size_t il = in.size();
    unsigned char out[8];
    char *op = reinterpret_cast<char *>(out);
    size_t ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        return {errno == EINVAL ? outcome::incomplete : outcome::illegal};
    if (sizeof out - ol != 2)
        return {outcome::illegal};
    return {outcome::decodes, 0, uint32_t{out[0]} | uint32_t{out[1]} << 8};
}

TEST(ReverseReader, DiffersFromTheSystemJohabDecoderOnlyInTheKnownClasses) {
    iconv_t cd = iconv_open("UCS-2LE", "JOHAB");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no JOHAB decoder";
    // Where the two read otherwise, and why.
    const std::set<sequence_class> known = {
        sequence_class::ascii,           // 5C: it reads the won sign
        sequence_class::lone_lead,       // D8: it has no user-defined area...
        sequence_class::user_defined,    // ...so every D8 code is illegal to it
        sequence_class::symbol_own_key,  // the ten symbols JOHAP92 keys by another value
        sequence_class::later_addition,  // the euro sign and two more, not in the 1992 set
        sequence_class::row4_jamo,       // it rejects the 51 modern jamo of row 4...
        sequence_class::fill_jamo,       // ...and the final forms of the consonants that
                                         // also begin syllables
    };
    std::map<sequence_class, size_t> differ, total;
    for_each_sequence([&](const std::vector<unsigned char> &in, const auto &expected) {
        ++total[expected.kind];
        reading ours = codec_read(in), theirs = system_read(cd, in);
        ours.length = theirs.length = 0;
        if (ours != theirs)
            ++differ[expected.kind];
    });
    iconv_close(cd);
    std::ostringstream table;
    std::set<sequence_class> found;
    for (const auto &[kind, count] : differ) {
        found.insert(kind);
        table << name_of(kind) << ": " << count << " of " << total[kind] << '\n';
    }
    std::cout << "Classes read otherwise by the C library's JOHAB:\n" << table.str();
    EXPECT_EQ(found, known) << table.str();
}

}  // namespace
