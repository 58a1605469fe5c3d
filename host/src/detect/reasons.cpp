/*
 * Turns the tallies of the readings into one line of English for people. The reason for a legacy
 * set or for UTF-16 describes the chosen reading through contents() and then how its rival fares.
 * The one for UTF-8 gives counts alone, and the one for no match strings together how the sets
 * fail. Nothing is read again here, so the tallies passed together must come from the same bytes.
 */
#include "host/src/detect/reasons.h"

#include <string_view>

namespace icv::detect {
namespace {

std::string counted(size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// "41 syllables, 41 of them among the 2350 of KS X 1001, 2 Hanja".
std::string contents(const text_tally &t) {
    // The syllable count is given even when it is zero ("0 syllables"); the share among the 2350
    // and the extras appear only when they have something to count.
    std::string s = counted(t.syllables(), "syllable", "syllables");
    if (t.syllables() != 0)
        s += ", " + std::to_string(t.common()) + (t.syllables() == 1 ? " of it" : " of them") +
             " among the 2350 of KS X 1001";
    const std::pair<size_t, const char *> extras[] = {
        {t.of(char_kind::hanja), " Hanja"},
        {t.of(char_kind::symbol), " symbols"},
        {t.of(char_kind::jamo), " lone Hangul letters"},
        {t.of(char_kind::user_defined), " user-defined characters"},
        {t.of(char_kind::other), " other characters"}};
    for (const auto &[n, what] : extras)
        if (n != 0)
            s += ", " + std::to_string(n) + what;
    return s;
}

// How another reading of the same bytes fares.
std::string other_reading(std::string_view set, const text_tally &t) {
    // refuse() sets valid and first_illegal together, so the offset printed here is a real one and
    // not no_offset.
    if (!t.valid)
        return "as " + std::string(set) + " the first illegal byte would be at offset " +
               std::to_string(t.first_illegal);
    if (t.first_control != no_offset)
        return "as " + std::string(set) + " it holds a control byte at offset " +
               std::to_string(t.first_control);
    return "as " + std::string(set) + " it would give " + contents(t);
}

// The last case says "no Hangul" without looking at u.syllables, so it is true only of a tally
// that has none.
std::string utf8_failure(const utf8_tally &u) {
    if (!u.valid)
        return "as UTF-8 the first illegal byte would be at offset " +
               std::to_string(u.first_illegal);
    if (u.first_control != no_offset)
        return "as UTF-8 it holds a control byte at offset " + std::to_string(u.first_control);
    return "as UTF-8 it would give " + counted(u.multibyte, "character", "characters") +
           " of no Hangul";
}

}  // namespace

std::string johab_reason(const text_tally &johab, const text_tally &uhc) {
    return "every two-byte code is valid Johab: " + contents(johab) + "; " +
           other_reading("CP949", uhc);
}

std::string uhc_reason(const text_tally &uhc, const text_tally &johab) {
    std::string s;
    // With extension 1 and first_extension 10 the other branch gives "1 code of them outside KS X
    // 1001 (the first at offset 10)".
    if (uhc.extension == 0)
        s = "every two-byte code is in KS X 1001 (CP949 reads it too): " + contents(uhc);
    else
        s = "every two-byte code is CP949, " + counted(uhc.extension, "code", "codes") +
            " of them outside KS X 1001 (the first at offset " +
            std::to_string(uhc.first_extension) + "): " + contents(uhc);
    return s + "; " + other_reading("Johab", johab);
}

std::string utf8_reason(const utf8_tally &utf8) {
    return "valid UTF-8 with " +
           counted(utf8.multibyte, "multibyte character", "multibyte characters") + ", " +
           counted(utf8.syllables, "Hangul syllable", "Hangul syllables");
}

std::string utf16_reason(const text_tally &chosen, const text_tally &other, bool little_endian) {
    const char *order = little_endian ? "little-endian" : "big-endian";
    const char *reverse = little_endian ? "big-endian" : "little-endian";
    std::string s = std::string("16-bit units without a byte-order mark, read ") + order + ": " +
                    counted(chosen.ascii(), "ASCII character", "ASCII characters") + ", " +
                    contents(chosen);
    // Illegal units and controls share one wording without an offset, unlike in other_reading().
    if (!other.valid || other.first_control != no_offset)
        return s + "; read " + reverse + " they would hold illegal units or controls";
    return s + "; read " + reverse + " they would give " + contents(other);
}

std::string unknown_reason(const utf8_tally &utf8, const text_tally &johab, const text_tally &uhc,
                           const text_tally &le, const text_tally &be) {
    std::string s = "no set fits: " + utf8_failure(utf8);
    for (const auto &[set, t] :
         {std::pair<const char *, const text_tally &>{"Johab", johab}, {"CP949", uhc}}) {
        s += "; ";
        // A reading without faults is listed with its contents, to show why it is not taken for
        // Korean; otherwise other_reading() names the offset that rules it out.
        s += t.valid && t.first_control == no_offset
                 ? "as " + std::string(set) + " it is no Korean text (" + contents(t) + ")"
                 : other_reading(set, t);
    }
    // read_as_utf16 leaves valid true when it stops at a control, so that case is covered too;
    // when both orders are refused, UTF-16 is not mentioned.
    if (le.valid || be.valid)
        s += "; as UTF-16 it is no text";
    return s;
}

}  // namespace icv::detect
