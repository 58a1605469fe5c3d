// The sets icvconv uses when the command line names none, and how a message
// says that a set it names is such a default.
#pragma once

#include <string>

#include "tools/icvconv/options.h"

namespace icvconv {

// Where a set of a conversion came from.
enum class set_origin { given, detected, default_source, default_target, locale };

struct chosen_set {
    std::string set;
    set_origin origin = set_origin::given;
};

// The output's set for input in `from`: -t; else for JOHAP92 input the
// locale's character set (as iconv(1) writes), else JOHAP92.
chosen_set target_for(const settings &s, const std::string &from);

// "; UTF-8 is the locale's character set, the default output for JOHAP92
// input: choose another with -t", or nothing for a set the user gave.
std::string default_note(const chosen_set &from, const chosen_set &to);

}  // namespace icvconv
