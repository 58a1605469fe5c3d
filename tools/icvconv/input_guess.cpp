#include "tools/icvconv/input_guess.h"

#include <strings.h>

#include <algorithm>
#include <string_view>

#include "johap92conv/icv_detect.hpp"

namespace icvconv {
namespace {

constexpr std::string_view default_set = "UCS-2LE";

// The module's set for each set the detector names that a module reads:
// 16-bit little-endian text goes through the UCS-2LE module, as it always
// did without -f, with a mark or without.
struct read_set {
    std::string_view detected, module_set;
};

constexpr read_set read_sets[] = {
    {"UTF-8", "UTF-8"},
    {"UTF-16LE", "UCS-2LE"},
    {"UTF-16BE", "UTF-16BE"},
    {"JOHAP92", "JOHAP92"},
};

bool same_set(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A NUL byte: what 16-bit text of ASCII letters, or of the syllable U+AC00,
// holds, and text in no other set does; the old default read it as UCS-2LE.
bool has_16_bit_shape(std::span<const char> block) {
    return std::find(block.begin(), block.end(), '\0') != block.end();
}

// The system's iconv reads both as CP949 (which holds EUC-KR, also where
// the detector did not read far enough to see an extension code); JOHAP92
// is then made from UTF-8.
std::string legacy_refusal(const icv::detection &d, const std::string &target,
                           const std::string &name) {
    const std::string file = name == "standard input" ? "" : " '" + name + "'";
    std::string command = "iconv -f CP949 -t UTF-8" + file;
    if (same_set(target, "JOHAP92"))
        command += " | icvconv -f UTF-8 -t JOHAP92";
    else if (!same_set(target, "UTF-8"))
        command = "iconv -f CP949 -t " + target + file;
    return d.set + " text, which icvconv does not read (" + d.reason + "); convert it with " +
           command;
}

}  // namespace

guessed_source guess_source_set(std::span<const char> first_block, bool auto_asked,
                                const std::string &target, const std::string &name) {
    const icv::detection d = icv::detect({first_block.data(), first_block.size()});
    const std::string found =
        d.reason.starts_with("byte-order mark")
            ? d.reason
            : d.set + " (confidence " + std::to_string(d.confidence) + "%), " + d.reason;
    for (const read_set &r : read_sets)
        if (d.set == r.detected)
            return {std::string(r.module_set),
                    found + ": reading it as " + std::string(r.module_set),
                    {}};
    if (d.set == "ASCII") {
        // ASCII is UTF-8 and JOHAP92 alike: read by the module to the target.
        const std::string set = same_set(target, "JOHAP92") ? "UTF-8" : "JOHAP92";
        return {set, "ASCII text: reading it as " + set, {}};
    }
    if (d.set == "EUC-KR" || d.set == "CP949")
        return {{}, {}, legacy_refusal(d, target, name)};
    if (!auto_asked && has_16_bit_shape(first_block))
        return {std::string(default_set),
                "no set fits (" + d.reason + "); reading it as UCS-2LE, the default without -f",
                {},
                true};
    return {{}, {}, "cannot tell which set this is in (" + d.reason + "); name it with -f"};
}

}  // namespace icvconv
