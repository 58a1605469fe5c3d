// The module that converts UTF-8 to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-8.h"
#include "generic_iconv/engine_internal.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf8_desc, &johap92_desc);
}
