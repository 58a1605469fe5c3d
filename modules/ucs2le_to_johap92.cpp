// The module that converts UCS-2LE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UCS-2.h"
#include "generic_iconv/engine_internal.h"

extern "C" void *_icv_open(void) { return icv::open_conversion(&ucs2le_desc, &johap92_desc); }
