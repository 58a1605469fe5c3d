// The reasons the detector gives, for people: what the chosen reading found
// and where the others fail.
#pragma once

#include <string>

#include "host/src/detect/text_tally.h"
#include "host/src/detect/unicode_readings.h"

namespace icv::detect {

std::string johab_reason(const text_tally &johab, const text_tally &uhc);
std::string uhc_reason(const text_tally &uhc, const text_tally &johab);
std::string utf8_reason(const utf8_tally &utf8);
std::string utf16_reason(const text_tally &chosen, const text_tally &other, bool little_endian);
std::string unknown_reason(const utf8_tally &utf8, const text_tally &johab, const text_tally &uhc,
                           const text_tally &le, const text_tally &be);

}  // namespace icv::detect
