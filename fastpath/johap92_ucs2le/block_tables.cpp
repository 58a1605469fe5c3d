/*
 * Defines the kernels' shared block constants, which constinit fixes at compile time.
 */
#include "fastpath/johap92_ucs2le/block_tables.h"

namespace icv::fastpath::johap92_ucs2le {

constinit const block_constants constants{};

}  // namespace icv::fastpath::johap92_ucs2le
