// Converting exactly one character, the first of some input, whose length
// the caller does not know: the module is given one more byte at a time
// until it takes all of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "johap92conv/icv_host.hpp"

namespace icvconv {

// Longest character looked for.
inline constexpr size_t max_character_bytes = 32;

struct probed_character {
    size_t length = 0;   // input bytes
    size_t written = 0;  // output bytes
    size_t non_identical = 0;
};

// Converts the first character of `input` into `out`; nothing when the
// module takes no whole character.
std::optional<probed_character> convert_one_character(icv::host::conversion &conv,
                                                      std::span<const char> input,
                                                      std::span<char> out);

// Converts the first character of `input` into `out` with the behavior word
// `word`, then sets the word back to `restore_word`. Nothing when the module
// refuses (no control requests, or the character is not handled).
std::optional<probed_character> convert_first_character(icv::host::conversion &conv,
                                                        std::span<const char> input,
                                                        std::span<char> out, uint32_t word,
                                                        uint32_t restore_word);

// The length in bytes of the illegal character that begins `input`, under
// the behavior word `run_word`, which is set back afterwards. Prefixes do
// not tell it: an ill-formed sequence may be shorter than the bytes a reader
// had to see to call it so (UTF-8 E1 80 before "b"). Nothing when the module
// refuses.
std::optional<size_t> illegal_character_length(icv::host::conversion &conv,
                                               std::span<const char> input, std::span<char> out,
                                               uint32_t run_word);

}  // namespace icvconv
