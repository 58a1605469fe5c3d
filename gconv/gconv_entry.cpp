// The three functions through which the C library's iconv drives this
// module as the step from its internal UCS-4 form to JOHAP92. The C library
// passes //TRANSLIT on only to steps that read its internal form, and it
// reaches that form from UCS-2LE and every other set with steps of its own.
// The step is shared by every descriptor that uses it, so it keeps nothing
// of its own; what a descriptor needs between calls lives in its step data.
#include <dlfcn.h>
#include <gconv.h>
#include <strings.h>

#include <cerrno>

#include "gconv/bridge_limits.h"
#include "gconv/step_conversion.h"
#include "generic_iconv/engine_internal.h"
#include "generic_iconv/generic_iconv.h"

namespace icv::gconv {
namespace {

// The names the step is registered under in gconv-modules.
bool serves(const __gconv_step *step) {
    return strcasecmp(step->__from_name, ICV_GCONV_FROM) == 0 &&
           strcasecmp(step->__to_name, ICV_GCONV_TO) == 0;
}

int convert(__gconv_step_data *data, const unsigned char **inptrp, const unsigned char *inend,
            unsigned char **outbufstart, size_t *irreversible, bool consume_incomplete) {
    // Output goes to *outbufstart when the caller gives it, else to the
    // step's own output pointer; either way it is the one moved forward.
    unsigned char **out = outbufstart != nullptr ? outbufstart : &data->__outbuf;
    cursor c{*inptrp, inend, *out, data->__outbufend};
    const step_result result =
        convert_step(c, data->__flags, held_bytes(data->__statep), consume_incomplete);
    *inptrp = c.in;
    *out = c.out;
    if (irreversible != nullptr)
        *irreversible += result.irreversible;
    ++data->__invocation_counter;
    return result.status;
}

}  // namespace
}  // namespace icv::gconv

using namespace icv::gconv;

extern "C" ICV_EXPORT int gconv_init(__gconv_step *step) {
    if (!serves(step))
        return __GCONV_NOCONV;
    step->__min_needed_from = internal_char_bytes;
    step->__max_needed_from = internal_char_bytes;
    step->__min_needed_to = 1;
    step->__max_needed_to = max_output_bytes;
    step->__stateful = 0;
    // Every gconv call opens the module, and with it the plug-in; held open
    // for the step's life, the plug-in is loaded once instead of every call.
    step->__data = dlopen(icv::translit_plugin_path, RTLD_LAZY);
    return __GCONV_OK;
}

extern "C" ICV_EXPORT void gconv_end(__gconv_step *step) {
    if (step->__data != nullptr)
        dlclose(step->__data);
}

extern "C" ICV_EXPORT int gconv(__gconv_step *, __gconv_step_data *data,
                                const unsigned char **inptrp, const unsigned char *inend,
                                unsigned char **outbufstart, size_t *irreversible, int do_flush,
                                int consume_incomplete) {
    // Nothing converts from JOHAP92, so this step always ends the chain; it
    // has no way to hand output on to a further step.
    if ((data->__flags & __GCONV_IS_LAST) == 0)
        return __GCONV_INTERNAL_ERROR;
    // The C library sets errno from the status; the module's own use of it
    // must not show through.
    const int saved_errno = errno;
    int status = __GCONV_EMPTY_INPUT;
    if (do_flush != 0)
        held_bytes(data->__statep).clear();  // no shift state: the reset writes nothing
    else
        status = convert(data, inptrp, inend, outbufstart, irreversible, consume_incomplete != 0);
    errno = saved_errno;
    return status;
}
