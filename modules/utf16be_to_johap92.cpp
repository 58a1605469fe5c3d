// The module that converts UTF-16BE to JOHAP92.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "generic_iconv/module_interface.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&utf16be_desc, &johap92_desc);
}
