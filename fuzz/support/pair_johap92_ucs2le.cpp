// JOHAP92 in, UCS-2LE out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::johap92_in, formats::ucs2le_out);

}  // namespace icv::fuzz
