// Rows for JOHAP92 to UCS-2LE: JOHAP92 text against the C library's JOHAB to
// UCS-2LE on the same bytes.
#pragma once

#include "bench/inputs.h"

namespace icv::bench {

void register_johap92_rows();

// Text of the characters that ours writes to JOHAP92 and the C library's
// JOHAB reads back as they were: input both read and write alike.
const text_source &alike_text();

}  // namespace icv::bench
