/*
 * Converts input in pieces into a scratch buffer that is overwritten each time, and records what a
 * real conversion would lose. A piece converted with no loss costs one call on block_; one with a
 * loss, or a part whose count a failed call withheld, is gone through again on single_, character
 * by character, to learn which characters were lost and where. The findings gather in three
 * tallies keyed by their text. Pieces must come in input order, each starting where the last scan
 * stopped.
 */
#include "tools/icvconv/loss_finder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tools/icvconv/character_probe.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/unicode_forms.h"

namespace icvconv {
namespace {

// Input converted in one call: small enough that looking closer at a piece
// with a loss stays cheap.
constexpr size_t piece_size = 4096;
// Room for the widest output a piece can take, hex strings included.
constexpr size_t scratch_size = 32 * piece_size + 256;

// The block JOHAP92's table keys as the Hangul of early Unicode: the 2350
// syllables of KS X 1001 in order from U+3400.
constexpr uint32_t early_hangul_first = 0x3400, early_hangul_last = 0x3400 + 2350 - 1;

bool is_early_hangul(uint32_t u) {
    return u >= early_hangul_first && u <= early_hangul_last;
}

// Takes a surrogate as readily as a character, so shown() filters those out first. U+00E9 gives C3
// A9: 0xC0 | 3, then 0x80 | 0x29.
std::string utf8_of(uint32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += {static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F))};
    } else if (u < 0x10000) {
        s += {static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
              static_cast<char>(0x80 | (u & 0x3F))};
    } else {
        s += {static_cast<char>(0xF0 | u >> 18), static_cast<char>(0x80 | (u >> 12 & 0x3F)),
              static_cast<char>(0x80 | (u >> 6 & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
    }
    return s;
}

// "U+00E9 é": the character itself after its number, where it shows.
std::string shown(const std::string &described) {
    // The number is read back from the description's own text; ASCII, control characters and
    // surrogates keep the number alone.
    unsigned u = 0;
    if (std::sscanf(described.c_str(), "U+%X", &u) != 1 || u < 0xA0 || (u >= 0xD800 && u <= 0xDFFF))
        return described;
    return described + " " + utf8_of(u);
}

}  // namespace

loss_finder::loss_finder(const icv::host::module &module, std::string source_set,
                         bool writes_johap92)
    : block_(module.open(0)),
      single_(module.open(0)),
      source_set_(std::move(source_set)),
      writes_johap92_(writes_johap92),
      scratch_(scratch_size) {}

void loss_finder::note(tally &t, std::string what, uint64_t offset) {
    // The key is copied here, so `what` can still be moved into a new entry below. Later finds of
    // the same text only raise the count, which keeps the first offset.
    loss &l = t[what];
    if (l.count++ == 0) {
        l.what = std::move(what);
        l.first = offset;
    }
}

std::vector<loss> loss_finder::in_order(const tally &t) {
    std::vector<loss> all;
    for (const auto &[key, l] : t)
        all.push_back(l);
    // The map is ordered by text, not by position in the input.
    std::sort(all.begin(), all.end(),
              [](const loss &a, const loss &b) { return a.first < b.first; });
    return all;
}

// A call that failed after converting these bytes gave no count of what it
// replaced: convert them again.
void loss_finder::recount(std::span<const char> converted, uint64_t offset) {
    if (converted.empty())
        return;
    if (writes_johap92_)
        note_early_hangul(converted, offset);
    block_.reset();
    const icv::host::step again = block_.convert(converted, scratch_);
    // A repeat that succeeds with a count of 0 proves nothing was replaced; a second failure
    // proves nothing, so it too is settled character by character.
    if (!again.ok() || again.result != 0)
        each_character(converted, offset);
}

void loss_finder::each_character(std::span<const char> converted, uint64_t offset) {
    single_.reset();
    for (size_t at = 0; at < converted.size();) {
        const auto c = convert_one_character(single_, converted.subspan(at), scratch_);
        // Where no character can be converted, the walk steps over one byte and records nothing,
        // so that it still reaches the end.
        const size_t length = c ? c->length : 1;
        if (c && c->non_identical != 0)
            note(lacking_, shown(describe_character(converted.subspan(at, length), source_set_)),
                 offset + at);
        at += length;
    }
}

void loss_finder::note_early_hangul(std::span<const char> converted, uint64_t offset) {
    const unicode_form *form = unicode_form_of(source_set_);
    if (form == nullptr)
        return;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(converted[i]); };
    // U+FEFF is stored as FF FE in little-endian order, so the mark's first byte tells the order.
    const bool little = form->mark[0] == '\xFF';
    for (size_t at = 0; at < converted.size();) {
        uint32_t u = 0;
        size_t length = form->unit;
        if (form->unit == 1) {
            length = std::max<size_t>(
                1, utf8_sequence_length({converted.data() + at, converted.size() - at}));
            // The whole block, U+3400 to U+3D2D, takes three bytes in UTF-8, so other lengths
            // leave u at 0, outside it. E3 90 80 gives 0x3000 | 0x400 = U+3400.
            if (length == 3)
                u = (byte(at) & 0x0Fu) << 12 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
        } else if (at + 1 < converted.size()) {
            u = little ? byte(at) | byte(at + 1) << 8 : byte(at) << 8 | byte(at + 1);
        }
        if (is_early_hangul(u))
            note(as_hangul_, shown(describe_character(converted.subspan(at, length), source_set_)),
                 offset + at);
        at += length;
    }
}

size_t loss_finder::illegal_length(std::span<const char> rest) {
    const auto length = illegal_character_length(single_, rest, scratch_, 0);
    // At least 1, so that scan() moves on, and at most what is left; `rest` must not be empty.
    return std::clamp<size_t>(length.value_or(1), 1, rest.size());
}

size_t loss_finder::scan(std::span<const char> bytes, uint64_t offset, bool at_end) {
    size_t at = 0;
    while (at < bytes.size()) {
        const auto piece = bytes.subspan(at, std::min(piece_size, bytes.size() - at));
        const icv::host::step s = block_.convert(piece, scratch_);
        if (s.ok()) {
            if (writes_johap92_)
                note_early_hangul(piece, offset + at);
            // The result says how many characters were replaced, not which.
            if (s.result != 0)
                each_character(piece, offset + at);
            at += s.read;
            continue;
        }
        recount(piece.first(s.read), offset + at);
        at += s.read;
        if (s.error == E2BIG)
            continue;
        const auto rest = bytes.subspan(at);
        // `at` has already moved by s.read, so the sum is the piece's end. With 4095 of 4096 bytes
        // read from offset 0, it is 4096, and the next piece starts at 4095.
        if (s.error == EINVAL && at + piece.size() - s.read < bytes.size())
            continue;  // the piece's end cut a character: the next piece has it whole
        // The cut character is not recorded yet: the caller passes its bytes again, with more
        // after them.
        if (s.error == EINVAL && !at_end)
            return at;
        const size_t length = s.error == EINVAL ? rest.size() : illegal_length(rest);
        note(illegal_,
             (s.error == EINVAL ? "incomplete character " : "illegal bytes ") +
                 hex_bytes(rest.first(length)),
             offset + at);
        at += length;
        block_.reset();
    }
    return at;
}

}  // namespace icvconv
