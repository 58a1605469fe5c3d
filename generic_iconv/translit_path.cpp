// Compiled once per copy of the module, with the plug-in path of that copy.
#include "generic_iconv/module_interface.h"

namespace icv {
constinit const char translit_plugin_path[] = ICV_TRANSLIT_PLUGIN_PATH;
}
