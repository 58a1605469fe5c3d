// The module that converts JOHAP92 to UTF-16BE.
#include "encodings/JOHAP92.h"
#include "encodings/UTF-16.h"
#include "generic_iconv/module_interface.h"

extern "C" void *_icv_open(void) {
    return icv::open_conversion(&johap92_desc, &utf16be_desc);
}
