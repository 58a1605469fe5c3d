// Where the UTF-8 and UTF-16 readers find illegal input, checked against the
// C library's own decoders on random bytes. After each stop both start again
// one byte further on (with a fresh state), and every stop counts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <vector>

#include "encodings/UTF-16.h"
#include "encodings/UTF-8.h"

namespace {

using bytes = std::vector<unsigned char>;

struct decoded {
    std::vector<uint32_t> chars;
    int stop_error = 0;  // 0 (all read), EILSEQ or EINVAL
    size_t stop = 0;     // offset of the first character not read
};

decoded ours(const encoding_desc &desc, const bytes &in, size_t from) {
    decoded d;
    generic_iconv_state st{};
    uint32_t word = 0;  // the byte-order word, unfixed
    st.from_enc_udata = &word;
    for (d.stop = from; d.stop < in.size();) {
        uint32_t inc = 0;
        const int n = desc.read_char(&st, in.data() + d.stop, in.size() - d.stop, &inc);
        if (st.status != 0) {
            d.stop_error = st.status;
            return d;
        }
        d.chars.push_back(inc == ICV_NO_OUTPUT_INC ? 0xFEFF : inc);
        d.stop += static_cast<size_t>(n);
    }
    return d;
}

// UTF-32 as the target keeps the C library's decoder to U+10FFFF.
decoded theirs(iconv_t cd, const bytes &in, size_t from) {
    decoded d;
    std::vector<uint32_t> out(in.size() - from + 1);
    char *inp = reinterpret_cast<char *>(const_cast<unsigned char *>(in.data())) + from;
    size_t inleft = in.size() - from;
    char *outp = reinterpret_cast<char *>(out.data());
    size_t outleft = out.size() * sizeof(uint32_t);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1))
        d.stop_error = errno;
    d.stop = in.size() - inleft;
    out.resize((out.size() * sizeof(uint32_t) - outleft) / sizeof(uint32_t));
    d.chars = out;
    return d;
}

// Bytes that make near-miss sequences likely: leads at the edges of their
// ranges, continuation bytes at the edges of the narrow second-byte ranges.
bytes random_input(std::mt19937 &rng, size_t size) {
    static constexpr unsigned char interesting[] = {
        0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
        0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<size_t> which(0, sizeof interesting - 1);
    std::uniform_int_distribution<int> any(0, 255), continuation(0x80, 0xBF);
    bytes b(size);
    for (unsigned char &c : b) {
        const int kind = pick(rng);
        c = static_cast<unsigned char>(kind == 0   ? any(rng)
                                       : kind == 1 ? continuation(rng)
                                                   : interesting[which(rng)]);
    }
    return b;
}

// Whether in[at..] is a lead byte of the old, wider UTF-8 grammar followed
// only by continuation bytes, fewer than that lead announces.
bool cut_ill_formed_tail(const bytes &in, size_t at) {
    const unsigned lead = in[at];
    const size_t length = lead >= 0xFC   ? 6
                          : lead >= 0xF8 ? 5
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                                         : 2;
    if (lead < 0xC0 || lead > 0xFD || in.size() - at >= length)
        return false;
    for (size_t i = at + 1; i < in.size(); ++i)
        if (in[i] < 0x80 || in[i] > 0xBF)
            return false;
    return true;
}

// Reads `in` with both decoders from every stop on and compares what they
// read and where and why they stop. `explain` may account for a known
// difference: it is given both results at a stop where the two disagree and
// returns whether the difference is one of the known kind (it may align the
// C library's result with ours to go on). Returns the stops seen.
template <typename Explain>
size_t compare_at_every_stop(const encoding_desc &desc, iconv_t cd, const bytes &in,
                             Explain explain) {
    size_t stops = 0;
    for (size_t from = 0; from < in.size();) {
        const decoded a = ours(desc, in, from);
        decoded b = theirs(cd, in, from);
        if ((a.stop != b.stop || a.stop_error != b.stop_error) && !explain(in, a, b)) {
            ADD_FAILURE() << "from " << from << ": ours stops at " << a.stop << " with "
                          << a.stop_error << ", the C library's at " << b.stop << " with "
                          << b.stop_error;
            return stops;
        }
        if (a.chars != b.chars) {
            ADD_FAILURE() << "from " << from << ": the characters read differ";
            return stops;
        }
        if (a.stop_error == 0)
            break;
        ++stops;
        from = a.stop + 1;
    }
    return stops;
}

TEST(Utf8Differential, StopsWhereTheCLibraryStops) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::mt19937 rng(20261220);
    size_t stops = 0, cut_at_end = 0;
    // The one class in which the two differ: what is left at the end of the
    // input is a lead byte and continuation bytes, too few for the lead, but
    // already no prefix of a well-formed sequence (E0 80, ED A0, F4 90, or
    // the old five- and six-byte leads F8 to FD). The C library waits for
    // more input; nothing can complete it, so we call it illegal at once.
    const auto cut_tail = [&](const bytes &in, const decoded &a, const decoded &b) {
        const bool known = a.stop == b.stop && a.stop_error == EILSEQ && b.stop_error == EINVAL &&
                           cut_ill_formed_tail(in, a.stop);
        cut_at_end += known;
        return known;
    };
    for (int round = 0; round < 20000 && !HasFailure(); ++round)
        stops += compare_at_every_stop(utf8_desc, cd, random_input(rng, 1 + round % 24), cut_tail);
    iconv_close(cd);
    EXPECT_GT(stops, 10000u) << "the input exercised the illegal paths";
    EXPECT_GT(cut_at_end, 0u);
}

// Units that make pairs, lone halves and marks likely, and odd lengths.
bytes random_utf16le(std::mt19937 &rng, size_t units) {
    static constexpr uint16_t interesting[] = {0x0041, 0x0000, 0xAC00, 0xD7FF, 0xD800, 0xDBFF,
                                               0xDC00, 0xDFFF, 0xE000, 0xFEFF, 0xFFFD};
    std::uniform_int_distribution<int> pick(0, 2), any(0, 0xFFFF);
    std::uniform_int_distribution<size_t> which(0, std::size(interesting) - 1);
    bytes b;
    for (size_t i = 0; i < units; ++i) {
        const unsigned u =
            pick(rng) == 0 ? static_cast<unsigned>(any(rng)) : interesting[which(rng)];
        b.push_back(static_cast<unsigned char>(u & 0xFF));
        b.push_back(static_cast<unsigned char>(u >> 8));
    }
    if (pick(rng) == 0)
        b.push_back(0xD8);
    return b;
}

TEST(Utf16Differential, StopsWhereTheCLibraryStopsExceptAtU_FFFE_AndU_FFFF) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::mt19937 rng(1216);
    size_t stops = 0;
    // The C library reads the units U+FFFE and U+FFFF as characters; like
    // UCS-2 we do not, so that a mark read in the wrong order stops the
    // conversion. Compare up to such a unit.
    const auto noncharacter_unit = [](const bytes &in, const decoded &a, decoded &b) {
        if (a.stop_error != EILSEQ || b.stop <= a.stop ||
            (in[a.stop] | in[a.stop + 1] << 8) < 0xFFFE)
            return false;
        b.chars.resize(a.chars.size());
        return true;
    };
    for (int round = 0; round < 20000 && !HasFailure(); ++round)
        stops += compare_at_every_stop(utf16le_desc, cd, random_utf16le(rng, 1 + round % 12),
                                       noncharacter_unit);
    iconv_close(cd);
    EXPECT_GT(stops, 10000u);
}

}  // namespace
