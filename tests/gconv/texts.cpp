/*
 * Supplies test texts as code points, encodes them as UCS-2LE or UTF-8, and runs bytes through a
 * loaded module to get the output that other conversions can be compared with. Generated texts
 * hold no surrogates and nothing above U+FFFF, so both encoders can take them.
 */
#include "tests/gconv/texts.h"

#include <random>
#include <stdexcept>

namespace icv::test {
namespace {

// Surrogates and the noncharacters U+FFFE and U+FFFF are out, and the last bound also rejects
// everything above the plane.
bool legal_in_ucs2(char32_t c) {
    return c < 0xD800 || (c > 0xDFFF && c < 0xFFFE);
}

code_points ascii(const std::string &s) {
    return code_points(s.begin(), s.end());
}

}  // namespace

const std::vector<fixture> &fixtures() {
    static const std::vector<fixture> all = {
        {"ascii", ascii("Plain text, digits 0123456789 and marks !\"#$%&'()*+,-./~\n")},
        {"hangul", {0xAC00, 0xAC01, 0xB098, 0xB2E4, 0xD55C, 0xAE00, 0xD7A3, '\n'}},
        {"symbols_and_hanja", {0x3000, 0x3001, 0x00B7, 0x2015, 0x4E00, 0x4E8C, 0x5B57, 0x3131}},
        {"user_defined_area", {0xF700, 0xF74D, 0xF74E, 0xF7BB, 0xF7BC}},
        {"not_in_johap92", {'A', 0x00E9, 0x20AC, 0xFFFD, 0x0416, 'B'}},
        {"byte_order_marks", {0xFEFF, 'A', 0xFEFF, 0xAC00}},
        {"nul", {'A', 0, 'B'}},
    };
    return all;
}

// Plain remainders of std::mt19937 give one text per seed with every standard library, which the
// standard distributions do not promise. Adding or moving a draw changes the text after it.
code_points generated_text(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    code_points text;
    text.reserve(count);
    while (text.size() < count) {
        const unsigned kind = random() % 10;
        char32_t c = 0;
        // Of the ten kinds, 0 to 3 give printable ASCII (0x20 to 0x7E) with an occasional newline,
        // 4 to 6 a syllable from U+AC00 to U+D7A3, and the rest redraw until the character is
        // legal.
        if (kind < 4)
            c = random() % 61 == 0 ? U'\n' : static_cast<char32_t>(0x20 + random() % 0x5F);
        else if (kind < 7)
            c = static_cast<char32_t>(0xAC00 + random() % 11172);
        else
            do
                c = static_cast<char32_t>(random() % 0x10000);
            while (!legal_in_ucs2(c));
        text.push_back(c);
    }
    return text;
}

bytes ucs2le_of(const code_points &text) {
    bytes b;
    b.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c > 0xFFFF)
            throw std::invalid_argument("not a UCS-2 character");
        b.push_back(static_cast<unsigned char>(c & 0xFF));
        b.push_back(static_cast<unsigned char>(c >> 8));
    }
    return b;
}

// U+AC00 takes the three-byte form EA B0 80. That is the longest form here, so `text` must stay
// within U+FFFF.
bytes utf8_of(const code_points &text) {
    bytes b;
    for (char32_t c : text) {
        if (c < 0x80) {
            b.push_back(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            b.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
            b.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            b.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
            b.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            b.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
    return b;
}

code_points code_points_of_ucs2le(const bytes &ucs2le) {
    code_points text;
    // An odd last byte is dropped: 00 AC 41 gives U+AC00 alone.
    for (size_t i = 0; i + 1 < ucs2le.size(); i += 2)
        text.push_back(char32_t{ucs2le[i]} | char32_t{ucs2le[i + 1]} << 8);
    return text;
}

bytes module_output(const bytes &input, int flags, const std::string &module_path) {
    const loaded_module m(module_path);
    void *cd = m.open_attr(flags, nullptr);
    if (cd == reinterpret_cast<void *>(-1))
        throw std::runtime_error("the module does not open");
    // Room for every input byte to become a UCS-2 unit, and more.
    const call_result r = convert(m, cd, input, 2 * input.size() + 16);
    // Closing before the checks keeps the descriptor from leaking when they throw.
    m.close(cd);
    if (r.failed() || r.consumed != input.size())
        throw std::runtime_error("the module does not convert the reference text");
    return r.output;
}

}  // namespace icv::test
