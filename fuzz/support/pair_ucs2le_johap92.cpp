// UCS-2LE in, JOHAP92 out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::ucs2le_in, formats::johap92_out);

}  // namespace icv::fuzz
