/*
 * Decodes and checks single characters of the Unicode encodings and counts byte order marks inside
 * a text. A table ties a set name to its mark and unit size, and the lookups, the description of a
 * character and the mark counter all draw on it. The counter keeps its offset and the last bytes
 * of the previous piece between scans, so it must be given the input in order and without gaps.
 */
#include "tools/icvconv/unicode_forms.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/icvconv/diagnostics.h"

namespace icvconv {
namespace {

// The order matters: the two constants below pick their entries by index.
constexpr unicode_form forms[] = {
    {"UCS-2LE", "\xFF\xFE", 2},
    {"UTF-16LE", "\xFF\xFE", 2},
    {"UTF-16BE", "\xFE\xFF", 2},
    {"UTF-8", "\xEF\xBB\xBF", 1},
};
constexpr unicode_form utf16_little = forms[1];
constexpr unicode_form utf16_big = forms[2];

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

unsigned byte_at(std::span<const char> bytes, size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// Two bytes are returned as they stand, even a lone surrogate; four must be a high and then a low
// surrogate. The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::optional<char32_t> utf16_value(std::span<const char> bytes, bool little) {
    const auto unit = [&](size_t i) {
        return little ? byte_at(bytes, i) | byte_at(bytes, i + 1) << 8
                      : byte_at(bytes, i) << 8 | byte_at(bytes, i + 1);
    };
    if (bytes.size() == 2)
        return unit(0);
    const bool pair = bytes.size() == 4 && unit(0) >= 0xD800 && unit(0) < 0xDC00 &&
                      unit(2) >= 0xDC00 && unit(2) < 0xE000;
    if (!pair)
        return std::nullopt;
    return 0x10000 + ((unit(0) - 0xD800) << 10) + (unit(2) - 0xDC00);
}

// Checks only the length, so the value is right only for one valid sequence: C3 A9 gives 3 << 6 |
// 0x29 = 0xE9.
std::optional<char32_t> utf8_value(std::span<const char> bytes) {
    if (bytes.empty() || bytes.size() > 4)
        return std::nullopt;
    constexpr unsigned lead_bits[] = {0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = byte_at(bytes, 0) & lead_bits[bytes.size() - 1];
    for (size_t i = 1; i < bytes.size(); ++i)
        value = value << 6 | (byte_at(bytes, i) & 0x3F);
    return value;
}

}  // namespace

size_t utf8_sequence_length(std::string_view text) {
    if (text.empty())
        return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 and above
    // only values past U+10FFFF.
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // The second byte alone settles these cases: E0 80 starts an overlong form, ED A0 a surrogate,
    // F4 90 a value past U+10FFFF.
    const unsigned char second = byte(1);
    const bool overlong_or_surrogate =
        (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F);
    return overlong_or_surrogate ? 0 : length;
}

std::string describe_character(std::span<const char> bytes, std::string_view set) {
    const unicode_form *form = unicode_form_of(set);
    std::optional<char32_t> value;
    if (form != nullptr)
        value = form->unit == 1 ? utf8_value(bytes) : utf16_value(bytes, form->mark[0] == '\xFF');
    if (!value)
        return "bytes " + hex_bytes(bytes);
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(*value));
    return text;
}

const unicode_form *unicode_form_of(std::string_view set) {
    for (const unicode_form &f : forms)
        if (same_ignoring_case(f.set, set))
            return &f;
    return nullptr;
}

// Big-endian unless the input starts with FF FE, so also for input shorter than two bytes.
const unicode_form &utf16_form_for(std::span<const char> start) {
    const bool little = start.size() >= 2 && std::memcmp(start.data(), "\xFF\xFE", 2) == 0;
    return little ? utf16_little : utf16_big;
}

bool inner_mark_counter::mark_at(std::span<const char> bytes, size_t at) const {
    const std::string_view mark = form_->mark;
    return at + mark.size() <= bytes.size() &&
           std::memcmp(bytes.data() + at, mark.data(), mark.size()) == 0;
}

void inner_mark_counter::scan(std::span<const char> bytes) {
    if (!decided_) {
        // Only UCS-2LE reads U+FEFF as a mark wherever it stands; UTF-8 and
        // UTF-16 read one inside the text as a character, which the module
        // counts itself.
        form_ = same_ignoring_case(set_, "UCS-2LE") ? unicode_form_of(set_) : nullptr;
        decided_ = true;
    }
    if (form_ == nullptr)
        return;
    // FF FE at an odd offset in UCS-2LE is made of halves of two neighbouring characters, hence
    // the check against the unit.
    const size_t unit = form_->unit;
    const auto counts_at = [&](uint64_t offset, std::span<const char> in, size_t at) {
        // The first character of the input is no inner mark.
        return offset != 0 && offset % unit == 0 && mark_at(in, at);
    };
    // Marks that start in the previous scan's last bytes and end here.
    std::string joined = tail_;
    joined.append(bytes.data(), std::min(bytes.size(), form_->mark.size()));
    // With 5 bytes seen and FF kept, this is 4; a piece that begins with FE then completes a mark
    // at offset 4.
    const uint64_t joined_start = offset_ - tail_.size();
    for (size_t at = 0; at < tail_.size(); ++at)
        if (counts_at(joined_start + at, joined, at))
            ++count_;
    const char lead = form_->mark[0];
    const char *const end = bytes.data() + bytes.size();
    // A mark cut off by the end of the piece fails mark_at here and is found through the tail in
    // the next scan, so it counts once.
    for (const char *p = bytes.data();
         (p = static_cast<const char *>(std::memchr(p, lead, static_cast<size_t>(end - p)))); ++p) {
        const auto at = static_cast<size_t>(p - bytes.data());
        if (counts_at(offset_ + at, bytes, at))
            ++count_;
    }
    // Keep what may begin a mark that the next scan completes.
    const size_t keep = form_->mark.size() - 1;
    if (bytes.size() >= keep) {
        tail_.assign(end - keep, keep);
    } else {
        tail_.append(bytes.data(), bytes.size());
        tail_.erase(0, tail_.size() > keep ? tail_.size() - keep : 0);
    }
    offset_ += bytes.size();
}

}  // namespace icvconv
