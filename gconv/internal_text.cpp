#include "gconv/internal_text.h"

#include <cstring>

#include "gconv/bridge_limits.h"

namespace icv::gconv {

void internal_to_ucs2le(const unsigned char *internal, size_t count, unsigned char *ucs2le) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t ucs4;  // the input need not be aligned
        std::memcpy(&ucs4, internal + i * internal_char_bytes, sizeof ucs4);
        const uint16_t unit = ucs2_unit_for(ucs4);
        ucs2le[2 * i] = static_cast<unsigned char>(unit & 0xFF);
        ucs2le[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
    }
}

}  // namespace icv::gconv
