// The texts the bridge tests convert, kept as code points so that each can
// be given to the C library in UCS-2LE or in UTF-8, and what the module
// itself makes of them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/loaded_module.h"

namespace icv::test {

using code_points = std::vector<char32_t>;

struct fixture {
    std::string name;
    code_points text;
};

// Small texts, one for each kind of character JOHAP92 treats its own way.
const std::vector<fixture> &fixtures();

// `count` characters of the Basic Multilingual Plane, the same for a given
// seed: ASCII lines, Hangul syllables, and any other legal UCS-2 character.
code_points generated_text(size_t count, unsigned seed);

bytes ucs2le_of(const code_points &text);
bytes utf8_of(const code_points &text);

// The module's own output for UCS-2LE input, converted in one call under the
// behaviour word `flags`; the input must hold no illegal character.
bytes module_output(const bytes &ucs2le, int flags = 0);

}  // namespace icv::test
