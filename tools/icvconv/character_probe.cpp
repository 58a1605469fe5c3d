#include "tools/icvconv/character_probe.h"

#include <algorithm>
#include <cerrno>

namespace icvconv {
namespace {

std::optional<probed_character> first_character(icv::host::conversion &conv,
                                                std::span<const char> input, std::span<char> out) {
    const size_t longest = std::min(input.size(), max_character_bytes);
    for (size_t k = 1; k <= longest; ++k) {
        const icv::host::step s = conv.convert(input.first(k), out);
        if (s.ok() && s.read == k)
            return probed_character{k, s.written, s.result};
        // Too few bytes for the character: the module takes none of them.
        if (s.ok() || s.error != EINVAL || s.read != 0)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<probed_character> convert_first_character(icv::host::conversion &conv,
                                                        std::span<const char> input,
                                                        std::span<char> out, uint32_t word,
                                                        uint32_t restore_word) {
    int arg = static_cast<int>(word);
    if (conv.control(ICV_SET_BEHAVIOR, arg) != 0)
        return std::nullopt;
    const auto result = first_character(conv, input, out);
    arg = static_cast<int>(restore_word);
    conv.control(ICV_SET_BEHAVIOR, arg);
    return result;
}

}  // namespace icvconv
