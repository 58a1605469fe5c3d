// The module that converts JOHAP92 to UTF-8.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "generic_iconv/engine_internal.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf8_desc);
}
