#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/src/detect/legacy_readings.h"
#include "host/src/detect/reasons.h"
#include "host/src/detect/unicode_readings.h"
#include "host/src/detect/verdict.h"
#include "johap92conv/icv_detect.h"

namespace icv::detect {
namespace {

struct marked_set {
    std::string_view mark;
    const char *set;
    const char *spelled;
};

// A mark decides on all of its bytes: FF alone is no mark.
constexpr marked_set marks[] = {
    {"\xEF\xBB\xBF", "UTF-8", "EF BB BF"},
    {"\xFF\xFE", "UTF-16LE", "FF FE"},
    {"\xFE\xFF", "UTF-16BE", "FE FF"},
};

std::optional<verdict> by_mark(std::span<const unsigned char> bytes) {
    const std::string_view start(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    for (const marked_set &m : marks)
        if (start.starts_with(m.mark))
            return verdict{m.set, 100, std::string("byte-order mark ") + m.spelled, m.mark.size()};
    return std::nullopt;
}

// From the evidence of `n` characters: more of them, more certainty.
int confidence_of_count(size_t n, int base, int step) {
    return static_cast<int>(std::min<size_t>(99, static_cast<size_t>(base) + n * step));
}

// Between two readings that both look right, the odds of the better one.
int confidence_of_margin(double margin) {
    return static_cast<int>(std::lround(50 + 49 * (1 - std::exp(-margin / 4))));
}

struct readings {
    utf8_tally utf8;
    text_tally johab, uhc, le, be;
    bool more_follows = false;
};

const char *uhc_name(const text_tally &uhc) {
    return uhc.extension != 0 ? "CP949" : "EUC-KR";
}

// The better of the Korean legacy readings that look right, if any.
std::optional<verdict> legacy_verdict(const readings &r) {
    const bool johab = looks_korean(r.johab), uhc = looks_korean(r.uhc);
    if (!johab && !uhc)
        return std::nullopt;
    const bool johab_wins = johab && (!uhc || r.johab.log_likelihood() > r.uhc.log_likelihood());
    const text_tally &win = johab_wins ? r.johab : r.uhc;
    const text_tally &lose = johab_wins ? r.uhc : r.johab;
    verdict v;
    v.set = johab_wins ? "JOHAP92" : uhc_name(r.uhc);
    if (lose.valid && looks_korean(lose))
        v.confidence = confidence_of_margin(win.log_likelihood() - lose.log_likelihood());
    else
        v.confidence = confidence_of_count(win.wide, lose.valid ? 60 : 70, lose.valid ? 3 : 6);
    v.reason = johab_wins ? johab_reason(r.johab, r.uhc) : uhc_reason(r.uhc, r.johab);
    return v;
}

std::optional<verdict> utf16_verdict(const readings &r) {
    const bool le = looks_like_utf16_text(r.le), be = looks_like_utf16_text(r.be);
    if (!le && !be)
        return std::nullopt;
    const bool le_wins = le && (!be || r.le.log_likelihood() >= r.be.log_likelihood());
    const text_tally &win = le_wins ? r.le : r.be;
    verdict v{le_wins ? "UTF-16LE" : "UTF-16BE", confidence_of_count(win.ascii() + win.wide, 60, 4),
              utf16_reason(win, le_wins ? r.be : r.le, le_wins), 0};
    return v;
}

// UTF-8 that a legacy reading explains better: a few two-byte sequences
// with no Hangul, where Johab or CP949 sees Korean.
bool legacy_beats_utf8(const readings &r, const std::optional<verdict> &legacy) {
    return legacy && r.utf8.syllables == 0 && r.utf8.longest == 2;
}

// Bytes read past the first one that is not ASCII text: enough for every
// set at every length measured, and a fixed cost for long files.
constexpr size_t detect_window = ICV_HOST_DETECT_WINDOW;

std::string not_read_note(size_t examined) {
    return " (in the first " + std::to_string(examined) + " bytes; the rest was not read)";
}

verdict decide(const readings &r) {
    const std::optional<verdict> legacy = legacy_verdict(r);
    // A sequence cut where reading stops counts: the rest of it follows.
    const bool utf8 =
        r.utf8.valid && r.utf8.first_control == no_offset && (r.utf8.multibyte > 0 || r.utf8.cut);
    if (utf8 && !legacy_beats_utf8(r, legacy))
        return {"UTF-8", confidence_of_count(r.utf8.multibyte, 80, 5), utf8_reason(r.utf8), 0};
    const std::optional<verdict> utf16 = utf16_verdict(r);
    if (utf16 && legacy) {
        const text_tally &wide = utf16->set == "UTF-16LE" ? r.le : r.be;
        const text_tally &narrow = legacy->set == "JOHAP92" ? r.johab : r.uhc;
        return wide.log_likelihood() >= narrow.log_likelihood() ? *utf16 : *legacy;
    }
    if (utf16)
        return *utf16;
    if (legacy)
        return *legacy;
    return {"unknown", 0, unknown_reason(r.utf8, r.johab, r.uhc, r.le, r.be), 0};
}

// Where the first byte that is not ASCII text stands (the size when none),
// eight bytes at a time through plain ASCII.
size_t first_special_byte(std::span<const unsigned char> bytes) {
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        constexpr uint64_t high = 0x8080808080808080u, space = 0x2020202020202020u;
        // A byte from 0x80 on, or one below 0x20 (a control, or tab and line
        // breaks, which the byte test below lets through).
        if (((word | ((word - space) & ~word)) & high) != 0)
            break;
    }
    for (; at < bytes.size(); ++at)
        if (bytes[at] >= 0x80 || kind_of_ascii(bytes[at]) == char_kind::control)
            return at;
    return bytes.size();
}

verdict decide_window(std::span<const unsigned char> bytes, bool more_follows, size_t special) {
    readings r;
    r.more_follows = more_follows;
    r.utf8 = read_as_utf8(bytes, more_follows);
    r.johab = read_as_johab(bytes, more_follows);
    r.uhc = read_as_uhc(bytes, more_follows);
    // 16-bit text of ASCII or Korean has a NUL or a byte from 0x80 on in its
    // first units, and a NUL in its spaces; it is read as such where no other
    // reading holds too.
    const bool has_nul = std::memchr(bytes.data(), 0, bytes.size()) != nullptr;
    const bool others_hold = looks_korean(r.johab) || looks_korean(r.uhc) ||
                             (r.utf8.valid && r.utf8.first_control == no_offset);
    if (special < 16 && (has_nul || !others_hold)) {
        r.le = read_as_utf16(bytes, more_follows, byte_order::little);
        r.be = read_as_utf16(bytes, more_follows, byte_order::big);
    } else {
        r.le.refuse(0);
        r.be.refuse(0);
    }
    return decide(r);
}

}  // namespace

verdict detect_set(std::span<const unsigned char> all) {
    const auto bytes = all.first(std::min<size_t>(all.size(), ICV_HOST_DETECT_LIMIT));
    if (auto marked = by_mark(bytes))
        return *marked;
    const size_t special = first_special_byte(bytes);
    if (special == bytes.size()) {
        verdict v{"ASCII", 100, bytes.empty() ? "no bytes at all" : "every byte is ASCII text",
                  bytes.size()};
        if (all.size() > bytes.size())
            v.reason += not_read_note(bytes.size());
        return v;
    }
    // What follows the first other byte tells the set well within this.
    const auto window = bytes.first(std::min(bytes.size(), special + detect_window));
    verdict v = decide_window(window, all.size() > window.size(), special);
    v.examined = window.size();
    if (v.set == "EUC-KR" && window.size() < bytes.size()) {
        v.examined = bytes.size();
        if (const size_t at = first_uhc_extension(bytes); at != no_offset) {
            v.set = "CP949";
            v.reason += "; but the code at offset " + std::to_string(at) +
                        " is a CP949 extension code, outside KS X 1001";
        }
    }
    if (all.size() > v.examined)
        v.reason += not_read_note(v.examined);
    return v;
}

}  // namespace icv::detect
