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
code_points code_points_of_ucs2le(const bytes &ucs2le);

// A module's own output for `input`, converted in one call under the
// behavior word `flags`; the input must hold no illegal character. By
// default the module from UCS-2LE to JOHAP92.
bytes module_output(const bytes &input, int flags = 0,
                    const std::string &module_path = ICV_TEST_MODULE_PATH);

}  // namespace icv::test
