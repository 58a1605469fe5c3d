// JOHAP92 in, UTF-16LE out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::johap92_in, formats::utf16le_out);

}  // namespace icv::fuzz
