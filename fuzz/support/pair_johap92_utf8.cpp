// JOHAP92 in, UTF-8 out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::johap92_in, formats::utf8_out);

}  // namespace icv::fuzz
