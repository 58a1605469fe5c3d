// UTF-16LE in, JOHAP92 out.
#include "fuzz/support/byte_formats.h"

namespace icv::fuzz {

constinit const pair_format fuzzed_format = join(formats::utf16le_in, formats::johap92_out);

}  // namespace icv::fuzz
