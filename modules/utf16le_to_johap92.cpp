// The module that converts UTF-16LE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "generic_iconv/engine_internal.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf16le_desc, &johap92_desc);
}
