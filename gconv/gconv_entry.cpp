// The entry: the three functions through which the C library's iconv drives
// this step. A copy of the bridge either reads the C library's internal
// UCS-4 form and writes JOHAP92 (the C library passes //TRANSLIT on only to
// such a step, and reaches that form from UCS-2LE and every other set with
// steps of its own), or reads JOHAP92 and writes the internal form for the
// C library's steps to carry on. The step is shared by every descriptor that
// uses it, so it keeps nothing of its own; what a descriptor needs between
// calls lives in its step data.
#include <dlfcn.h>
#include <gconv.h>
#include <strings.h>

#include <cerrno>
#include <new>

#include "gconv/bridge_limits.h"
#include "gconv/next_step.h"
#include "gconv/step_conversion.h"
#include "generic_iconv/generic_iconv.h"
#include "generic_iconv/module_interface.h"

namespace icv::gconv {
namespace {

// The names the step is registered under in gconv-modules.
bool serves(const __gconv_step *step) {
    return strcasecmp(step->__from_name, ICV_GCONV_FROM) == 0 &&
           strcasecmp(step->__to_name, ICV_GCONV_TO) == 0;
}

bool is_last(const __gconv_step_data *data) {
    return (data->__flags & __GCONV_IS_LAST) != 0;
}

// The plug-in, loaded once for the step's life (and shared, read-only, by
// every descriptor that uses the step), so that no conversion call loads it.
struct loaded_plugin {
    void *library;
    icv_transliterate_fn transliterate;
};

icv_transliterate_fn transliterate_of(const __gconv_step *step) {
    const auto *plugin = static_cast<const loaded_plugin *>(step->__data);
    return plugin != nullptr ? plugin->transliterate : nullptr;
}

// Converts into the room the caller gives: *outbufstart when it is given
// (the C library converts a single character that way), else the step's
// own output, which for the last step is the caller's buffer. Either way
// that pointer is the one moved forward.
int convert_into_room(__gconv_step_data *data, const unsigned char **inptrp,
                      const unsigned char *inend, unsigned char **outbufstart, size_t *irreversible,
                      const step_context &context) {
    unsigned char **out = outbufstart != nullptr ? outbufstart : &data->__outbuf;
    cursor c{*inptrp, inend, *out, data->__outbufend};
    const step_result result = convert_step(c, context, step_state(data->__statep));
    *inptrp = c.in;
    *out = c.out;
    if (irreversible != nullptr)
        *irreversible += result.irreversible;
    return result.status;
}

}  // namespace
}  // namespace icv::gconv

using namespace icv::gconv;

extern "C" ICV_EXPORT int gconv_init(__gconv_step *step) {
    if (!serves(step))
        return __GCONV_NOCONV;
    step->__min_needed_from = bridge_step_sizes.min_from;
    step->__max_needed_from = bridge_step_sizes.max_from;
    step->__min_needed_to = bridge_step_sizes.min_to;
    step->__max_needed_to = bridge_step_sizes.max_to;
    step->__stateful = 0;
    step->__data = nullptr;
    void *library = dlopen(icv::translit_plugin_path, RTLD_LAZY);
    if (library == nullptr)
        return __GCONV_OK;  // the plug-in is optional
    const auto transliterate =
        reinterpret_cast<icv_transliterate_fn>(dlsym(library, "transliterate"));
    auto *plugin = new (std::nothrow) loaded_plugin{library, transliterate};
    if (plugin == nullptr) {
        dlclose(library);
        return __GCONV_NOMEM;
    }
    step->__data = plugin;
    return __GCONV_OK;
}

extern "C" ICV_EXPORT void gconv_end(__gconv_step *step) {
    auto *plugin = static_cast<loaded_plugin *>(step->__data);
    if (plugin == nullptr)
        return;
    dlclose(plugin->library);
    delete plugin;
    step->__data = nullptr;
}

extern "C" ICV_EXPORT int gconv(__gconv_step *step, __gconv_step_data *data,
                                const unsigned char **inptrp, const unsigned char *inend,
                                unsigned char **outbufstart, size_t *irreversible, int do_flush,
                                int consume_incomplete) {
    // The C library sets errno from the status; the module's own use of it
    // must not show through.
    const int saved_errno = errno;
    const chain_link link{step, data, gconv};
    int status = __GCONV_EMPTY_INPUT;
    if (do_flush != 0) {
        step_state(data->__statep).clear();  // no shift state: the reset writes nothing
        if (!is_last(data))
            status = pass_flush_on(link, irreversible, do_flush, consume_incomplete);
    } else {
        const step_context context{data->__flags, transliterate_of(step), consume_incomplete != 0};
        status = outbufstart != nullptr || is_last(data)
                     ? convert_into_room(data, inptrp, inend, outbufstart, irreversible, context)
                     : convert_and_pass_on(link, inptrp, inend, irreversible, context);
        status = final_status(status, step_state(data->__statep));
        ++data->__invocation_counter;
    }
    errno = saved_errno;
    return status;
}
