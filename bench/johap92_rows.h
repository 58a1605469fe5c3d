// Rows for JOHAP92 to UCS-2LE: JOHAP92 text against the C library's JOHAB to
// UCS-2LE on the same bytes.
#pragma once

namespace icv::bench {

void register_johap92_rows();

}  // namespace icv::bench
