#include <algorithm>
#include <cmath>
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
    const bool johab_wins = johab && (!uhc || r.johab.log_likelihood > r.uhc.log_likelihood);
    const text_tally &win = johab_wins ? r.johab : r.uhc;
    const text_tally &lose = johab_wins ? r.uhc : r.johab;
    verdict v;
    v.set = johab_wins ? "JOHAP92" : uhc_name(r.uhc);
    if (lose.valid && looks_korean(lose))
        v.confidence = confidence_of_margin(win.log_likelihood - lose.log_likelihood);
    else
        v.confidence = confidence_of_count(win.wide, lose.valid ? 60 : 70, lose.valid ? 3 : 6);
    v.reason = johab_wins ? johab_reason(r.johab, r.uhc) : uhc_reason(r.uhc, r.johab);
    return v;
}

std::optional<verdict> utf16_verdict(const readings &r) {
    const bool le = looks_like_utf16_text(r.le), be = looks_like_utf16_text(r.be);
    if (!le && !be)
        return std::nullopt;
    const bool le_wins = le && (!be || r.le.log_likelihood >= r.be.log_likelihood);
    const text_tally &win = le_wins ? r.le : r.be;
    verdict v{le_wins ? "UTF-16LE" : "UTF-16BE", confidence_of_count(win.ascii + win.wide, 60, 4),
              utf16_reason(win, le_wins ? r.be : r.le, le_wins), 0};
    return v;
}

// UTF-8 that a legacy reading explains better: a few two-byte sequences
// with no Hangul, where Johab or CP949 sees Korean.
bool legacy_beats_utf8(const readings &r, const std::optional<verdict> &legacy) {
    return legacy && r.utf8.syllables == 0 && r.utf8.longest == 2;
}

verdict decide(const readings &r) {
    const std::optional<verdict> legacy = legacy_verdict(r);
    const bool utf8 = r.utf8.valid && r.utf8.first_control == no_offset && r.utf8.multibyte > 0;
    if (utf8 && !legacy_beats_utf8(r, legacy))
        return {"UTF-8", confidence_of_count(r.utf8.multibyte, 80, 5), utf8_reason(r.utf8), 0};
    const std::optional<verdict> utf16 = utf16_verdict(r);
    if (utf16 && legacy) {
        const text_tally &wide = utf16->set == "UTF-16LE" ? r.le : r.be;
        const text_tally &narrow = legacy->set == "JOHAP92" ? r.johab : r.uhc;
        return wide.log_likelihood >= narrow.log_likelihood ? *utf16 : *legacy;
    }
    if (utf16)
        return *utf16;
    if (legacy)
        return *legacy;
    return {"unknown", 0, unknown_reason(r.utf8, r.johab, r.uhc, r.le, r.be), 0};
}

}  // namespace

verdict detect_set(std::span<const unsigned char> all) {
    const bool more_follows = all.size() > ICV_HOST_DETECT_LIMIT;
    const auto bytes = all.first(std::min<size_t>(all.size(), ICV_HOST_DETECT_LIMIT));
    if (auto marked = by_mark(bytes))
        return *marked;
    verdict v;
    {
        readings r;
        r.more_follows = more_follows;
        r.utf8 = read_as_utf8(bytes, more_follows);
        if (r.utf8.valid && r.utf8.multibyte == 0 && r.utf8.first_control == no_offset) {
            v = {"ASCII", 100, bytes.empty() ? "no bytes at all" : "every byte is ASCII text", 0};
        } else {
            r.johab = read_as_johab(bytes, more_follows);
            r.uhc = read_as_uhc(bytes, more_follows);
            r.le = read_as_utf16(bytes, more_follows, byte_order::little);
            r.be = read_as_utf16(bytes, more_follows, byte_order::big);
            v = decide(r);
        }
    }
    v.examined = bytes.size();
    if (more_follows)
        v.reason +=
            " (in the first " + std::to_string(bytes.size()) + " bytes; the rest was not read)";
    return v;
}

}  // namespace icv::detect
