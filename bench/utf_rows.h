// Rows for UTF-8 and UTF-16LE to JOHAP92 and JOHAP92 to UTF-8, against the
// C library's conversions between the same sets and JOHAB on the same bytes.
#pragma once

namespace icv::bench {

void register_utf_rows();

}  // namespace icv::bench
