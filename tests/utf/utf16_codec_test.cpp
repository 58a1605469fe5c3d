// The UTF-16 codec's functions through its three descriptors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "encodings/UTF-16.h"

namespace {

using bytes = std::vector<unsigned char>;
// Lies above U+10FFFF, so it cannot pass for a character that was read; a reader that stores to
// inc on a failing call shows up as a mismatch.
constexpr uint32_t untouched = 0xDEADBEEF;

// A state with the byte-order word of both sides created as at open.
struct utf16_side {
    generic_iconv_state st{};
    explicit utf16_side(const encoding_desc &desc) {
        // One descriptor serves both directions, but each side gets its own word below, so a mark
        // written does not change the order in which this object reads.
        st.from_enc = st.to_enc = &desc;
        desc.init_udata(&st.from_enc_udata);
        desc.init_udata(&st.to_enc_udata);
    }
    ~utf16_side() {
        std::free(st.from_enc_udata);
        std::free(st.to_enc_udata);
    }
    // A copy would hold the same two pointers and free them a second time.
    utf16_side(const utf16_side &) = delete;
    utf16_side &operator=(const utf16_side &) = delete;

    // Reads one character and returns what the codec returns. The status is cleared first so that
    // what a test sees afterwards comes from this call, while the byte-order word is kept from one
    // call to the next.
    int read(const bytes &input, uint32_t &inc) {
        st.status = 0;
        inc = untouched;
        return st.from_enc->read_char(&st, input.data(), input.size(), &inc);
    }
    // The whole input read character by character: the incs, or the status
    // and offset of the first character that fails.
    std::vector<uint32_t> read_all(const bytes &input, int &status, size_t &stop) {
        std::vector<uint32_t> incs;
        for (stop = 0; stop < input.size();) {
            uint32_t inc;
            // The reader gets only what is left, but the same state, so an order fixed by an
            // earlier character still holds. A successful read has to return more than 0, or this
            // loop would never end.
            bytes rest(input.begin() + static_cast<long>(stop), input.end());
            const int n = read(rest, inc);
            status = st.status;
            if (status != 0)
                return incs;
            incs.push_back(inc);
            stop += static_cast<size_t>(n);
        }
        status = 0;
        return incs;
    }
    // Writes until a character does not fit or is refused, and returns only the bytes written. The
    // state carries over between characters and between calls, so a mark already written is not
    // repeated until the word is initialised again.
    bytes write(const std::vector<uint32_t> &incs, size_t room = 64) {
        bytes out(room);
        size_t at = 0;
        for (uint32_t inc : incs) {
            const int n = st.to_enc->output_char(&st, inc, out.data() + at, room - at);
            if (n <= 0)
                break;
            at += static_cast<size_t>(n);
        }
        out.resize(at);
        return out;
    }
};

struct read_case {
    const char *what;
    bytes input;
    // Bytes consumed on success, 2 for the unit refused with EILSEQ, and 0 for EINVAL, where the
    // input ends inside a character.
    int result;
    int status;
    uint32_t inc;
};

TEST(Utf16Reader, UnitsPairsAndLoneHalvesInEitherOrder) {
    // Inputs are in little-endian order. For the emoji, 3D D8 00 DE gives the units D83D and DE00,
    // and 0x10000 + (0x3D << 10) + 0x200 is 0x1F600. A high half without its low half fails with a
    // length of 2, so the unit after it is not swallowed.
    const read_case little[] = {
        {"ASCII", {0x41, 0x00}, 2, 0, 0x41},
        {"NUL", {0x00, 0x00}, 2, 0, 0},
        {"last before the surrogates", {0xFF, 0xD7}, 2, 0, 0xD7FF},
        {"first after the surrogates", {0x00, 0xE0}, 2, 0, 0xE000},
        {"U+FFFD", {0xFD, 0xFF}, 2, 0, 0xFFFD},
        {"first pair", {0x00, 0xD8, 0x00, 0xDC}, 4, 0, 0x10000},
        {"emoji", {0x3D, 0xD8, 0x00, 0xDE}, 4, 0, 0x1F600},
        {"last pair", {0xFF, 0xDB, 0xFF, 0xDF}, 4, 0, 0x10FFFF},
        {"byte-order mark", {0xFF, 0xFE}, 2, 0, ICV_NO_OUTPUT_INC},
        {"mark of the other order", {0xFE, 0xFF}, 2, EILSEQ, untouched},
        {"U+FFFF", {0xFF, 0xFF}, 2, EILSEQ, untouched},
        {"lone low half", {0x00, 0xDC, 0x41, 0x00}, 2, EILSEQ, untouched},
        {"high half before ASCII", {0x00, 0xD8, 0x41, 0x00}, 2, EILSEQ, untouched},
        {"two high halves", {0x00, 0xD8, 0x00, 0xD8, 0x00, 0xDC}, 2, EILSEQ, untouched},
        {"high half before a mark", {0x00, 0xD8, 0xFF, 0xFE}, 2, EILSEQ, untouched},
        {"odd byte", {0x41}, 0, EINVAL, untouched},
        {"high half at the end", {0x00, 0xD8}, 0, EINVAL, untouched},
        {"high half and one byte", {0x00, 0xD8, 0x00}, 0, EINVAL, untouched},
    };
    for (const read_case &c : little) {
        bytes swapped = c.input;
        // Swaps whole units only; an odd last byte stays where it is, so 00 D8 00 becomes D8 00
        // 00, still a high half and one byte.
        for (size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        for (const auto &[desc, input] :
             {std::pair{&utf16le_desc, c.input}, std::pair{&utf16be_desc, swapped}}) {
            // A new state for each case, because a mark counts as one only at the start of the
            // text.
            utf16_side side(*desc);
            uint32_t inc;
            EXPECT_EQ(side.read(input, inc), c.result)
                << c.what << (desc == &utf16le_desc ? " LE" : " BE");
            EXPECT_EQ(side.st.status, c.status) << c.what;
            EXPECT_EQ(inc, c.inc) << c.what;
        }
    }
}

TEST(Utf16Reader, UnmarkedSetTakesItsOrderFromAMarkAtTheStart) {
    const struct {
        const char *what;
        bytes input;
        std::vector<uint32_t> incs;
        int status;
        // Offset of the first character not read. In the later-mark case 00 41 fixes big-endian
        // order, so FF FE is then the unit U+FFFE, and reading stops at offset 2.
        size_t stop;
    } cases[] = {
        {"little-endian mark",
         {0xFF, 0xFE, 0x41, 0x00, 0x00, 0xAC},
         {ICV_NO_OUTPUT_INC, 0x41, 0xAC00},
         0,
         6},
        {"big-endian mark",
         {0xFE, 0xFF, 0x00, 0x41, 0xAC, 0x00},
         {ICV_NO_OUTPUT_INC, 0x41, 0xAC00},
         0,
         6},
        {"no mark is big-endian", {0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}, {0x41, 0x1F600}, 0, 6},
        {"little-endian text without a mark", {0x41, 0x00}, {0x4100}, 0, 2},
        {"a later mark does not change the order", {0x00, 0x41, 0xFF, 0xFE}, {0x41}, EILSEQ, 2},
        {"U+FEFF inside the text is a character",
         {0xFF, 0xFE, 0x41, 0x00, 0xFF, 0xFE},
         {ICV_NO_OUTPUT_INC, 0x41, 0xFEFF},
         0,
         6},
    };
    for (const auto &c : cases) {
        utf16_side side(utf16_desc);
        int status = 0;
        size_t stop = 0;
        EXPECT_EQ(side.read_all(c.input, status, stop), c.incs) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(stop, c.stop) << c.what;
    }
}

TEST(Utf16Reader, ASingleByteFixesNoOrderAndAResetForgetsIt) {
    utf16_side side(utf16_desc);
    uint32_t inc;
    // Half a unit must leave the order open. Had this call settled on big-endian, the FF FE of the
    // next read would be U+FFFE and fail.
    EXPECT_EQ(side.read({0xFF}, inc), 0);
    EXPECT_EQ(side.read({0xFF, 0xFE, 0x41, 0x00}, inc), 2) << "the mark still decides";
    // The order outlives the call that read the mark: 41 00 is U+0041 in little-endian order and
    // would be U+4100 in big-endian.
    EXPECT_EQ(side.read({0x41, 0x00}, inc), 2);
    EXPECT_EQ(inc, 0x41u);
    utf16_desc.init_udata(&side.st.from_enc_udata);  // as a full reset does
    EXPECT_EQ(side.read({0x00, 0x41}, inc), 2);
    EXPECT_EQ(inc, 0x41u) << "big-endian again without a mark";
}

TEST(Utf16Writer, MarkAndOrderOfEachSet) {
    const std::vector<uint32_t> text = {0x41, 0xAC00, 0x1F600};
    // The unmarked set writes FF FE and then little-endian units, although its reader takes
    // unmarked text as big-endian. The mark comes once, before the first character: 2 + 2 + 2 + 4
    // = 10 bytes.
    const struct {
        const encoding_desc *desc;
        bytes expected;
    } cases[] = {
        {&utf16le_desc, {0x41, 0x00, 0x00, 0xAC, 0x3D, 0xD8, 0x00, 0xDE}},
        {&utf16be_desc, {0x00, 0x41, 0xAC, 0x00, 0xD8, 0x3D, 0xDE, 0x00}},
        {&utf16_desc, {0xFF, 0xFE, 0x41, 0x00, 0x00, 0xAC, 0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const auto &c : cases) {
        utf16_side side(*c.desc);
        EXPECT_EQ(side.write(text), c.expected);
        utf16_desc.init_udata(&side.st.to_enc_udata);
        // With the word initialised again, U+0042 takes 4 bytes where a mark precedes it and 2 in
        // the sets that write none.
        EXPECT_EQ(side.write({0x42}).size(), c.desc == &utf16_desc ? 4u : 2u)
            << "a reset makes the mark due again";
    }
}

TEST(Utf16Writer, WritesNothingWithoutRoomForMarkAndWholePair) {
    const struct {
        const encoding_desc *desc;
        uint32_t inc;
        // Bytes for the character plus any mark due: U+10FFFF in the unmarked set needs 2 for the
        // mark and 4 for the pair.
        size_t needed;
    } cases[] = {
        {&utf16le_desc, 0x41, 2},
        {&utf16le_desc, 0x10000, 4},
        {&utf16_desc, 0x41, 4},
        {&utf16_desc, 0x10FFFF, 6},
    };
    for (const auto &c : cases) {
        utf16_side side(*c.desc);
        unsigned char out[8] = {0xAA};
        // One byte short. For U+0041 in the unmarked set that is room for the mark alone, and
        // writing just the mark would overwrite the 0xAA in out[0].
        EXPECT_EQ(c.desc->output_char(&side.st, c.inc, out, c.needed - 1), 0);
        EXPECT_EQ(side.st.status, E2BIG);
        EXPECT_EQ(out[0], 0xAA);
        EXPECT_EQ(c.desc->output_char(&side.st, c.inc, out, c.needed), static_cast<int>(c.needed))
            << "the mark is still due after the failed write";
    }
}

TEST(Utf16Codec, EveryCharacterReadsBackAfterWriting) {
    for (const encoding_desc *desc : {&utf16le_desc, &utf16be_desc}) {
        // One state for the whole range: by the time U+FEFF comes up, the reader is far past the
        // start and must return it as a character, where a new state would take it for the mark.
        utf16_side side(*desc);
        unsigned char out[4];
        for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
            uint32_t inc = untouched;
            // Only the surrogates and these two values are refused; higher ones such as U+1FFFE
            // must convert like other characters.
            const bool character = !(u >= 0xD800 && u <= 0xDFFF) && u != 0xFFFE && u != 0xFFFF;
            ASSERT_EQ(desc->ucs4_to_inc(&inc, &u, sizeof u), character ? 4 : 0) << std::hex << u;
            if (!character)
                continue;
            const int n = desc->output_char(&side.st, inc, out, sizeof out);
            // These two sets write no mark, so even the first character takes 2 bytes, and 4 bytes
            // of room are enough for a pair.
            ASSERT_EQ(n, u > 0xFFFF ? 4 : 2);
            uint32_t back = untouched;
            ASSERT_EQ(desc->read_char(&side.st, out, static_cast<size_t>(n), &back), n);
            // U+FEFF comes long after the text's first character.
            ASSERT_EQ(back, u) << std::hex << u;
        }
    }
}

}  // namespace
