// The lines -v prints.
#pragma once

#include <string>
#include <string_view>

#include "tools/icvconv/conversion_counts.h"

namespace icvconv {

// "NAME: 10 bytes read, 4 bytes written, 1 character without an identical
// TARGET character, 0 illegal characters handled"
std::string verbose_line(std::string_view name, const conversion_counts &counts,
                         std::string_view target);

}  // namespace icvconv
