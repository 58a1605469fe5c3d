/*
 * Converts one known character through a fresh conversion and takes a lone "?" as the sign that
 * transliteration does not work; each case that cannot be decided answers true.
 */
#include "tools/icvconv/translit_probe.h"

#include <strings.h>

#include <array>

namespace icvconv {
namespace {

// U+00E9, which every plug-in turns into "e", in the sets it can be written in.
struct probe_text {
    std::string_view set;
    std::string_view bytes;
};
// The lengths are given because a zero byte in a literal would otherwise end the string early; the
// UTF-16 entry starts with a big-endian mark.
constexpr probe_text probes[] = {
    {"UCS-2LE", {"\xE9\x00", 2}},  {"UTF-16LE", {"\xE9\x00", 2}},
    {"UTF-16BE", {"\x00\xE9", 2}}, {"UTF-16", {"\xFE\xFF\x00\xE9", 4}},
    {"UTF-8", {"\xC3\xA9", 2}},
};

const probe_text *probe_for(std::string_view set) {
    for (const probe_text &p : probes)
        if (p.set.size() == set.size() && strncasecmp(p.set.data(), set.data(), set.size()) == 0)
            return &p;
    return nullptr;
}

}  // namespace

bool module_transliterates(const icv::host::module &module, std::string_view source_set) {
    const probe_text *probe = probe_for(source_set);
    if (probe == nullptr)
        return true;
    icv::host::conversion conv = module.open(ICV_NON_ID_TRANSLITERATE);
    if (!conv)
        return true;
    std::array<char, 64> out{};
    const icv::host::step converted = conv.convert(probe->bytes, out);
    // A failed or partial call shows nothing about the plug-in.
    if (!converted.ok() || converted.read != probe->bytes.size())
        return true;
    const std::string_view written(out.data(), converted.written);
    return written != "?";
}

}  // namespace icvconv
