#include "tools/icvconv/character_probe.h"

#include <algorithm>
#include <cerrno>

namespace icvconv {

std::optional<probed_character> convert_one_character(icv::host::conversion &conv,
                                                      std::span<const char> input,
                                                      std::span<char> out) {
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

// Bytes of a hexadecimal string for one shown byte at the most: six
// characters of up to four bytes each.
constexpr size_t hex_string_bytes = 6 * 4;

// Written as a hexadecimal string the illegal character has output, so the
// smallest room in which a call takes any input takes exactly that character.
// More room never lets a call take less, so the room is found by bisection.
std::optional<size_t> illegal_character_length(icv::host::conversion &conv,
                                               std::span<const char> input, std::span<char> out,
                                               uint32_t run_word) {
    int arg = static_cast<int>((run_word & ~(ICV_ILLEGAL_DISCARD | ICV_REPLACE_INVALID)) |
                               ICV_ILLEGAL_REPLACE_HEX);
    if (conv.control(ICV_SET_BEHAVIOR, arg) != 0)
        return std::nullopt;
    size_t low = 1, high = std::min(out.size(), hex_string_bytes * max_character_bytes + 4);
    std::optional<size_t> length;
    while (low <= high) {
        const size_t room = low + (high - low) / 2;
        const icv::host::step s = conv.convert(input, out.first(room));
        if (s.read > 0) {
            length = s.read;
            high = room - 1;
        } else if (!s.ok() && s.error == E2BIG) {
            low = room + 1;
        } else {
            break;
        }
    }
    arg = static_cast<int>(run_word);
    conv.control(ICV_SET_BEHAVIOR, arg);
    return length;
}

std::optional<probed_character> convert_first_character(icv::host::conversion &conv,
                                                        std::span<const char> input,
                                                        std::span<char> out, uint32_t word,
                                                        uint32_t restore_word) {
    int arg = static_cast<int>(word);
    if (conv.control(ICV_SET_BEHAVIOR, arg) != 0)
        return std::nullopt;
    const auto result = convert_one_character(conv, input, out);
    arg = static_cast<int>(restore_word);
    conv.control(ICV_SET_BEHAVIOR, arg);
    return result;
}

}  // namespace icvconv
