// UTF-8 in, JOHAP92 out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::utf8_in, formats::johap92_out);

}  // namespace icv::fuzz
