// How the behavior options (-c, --illegal, --unmappable, --restore-hex,
// --behavior and the //IGNORE and //TRANSLIT suffixes of -t) combine into the
// module's behavior word, and which combinations conflict.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "johap92conv/icv_host.h"

namespace icvconv {

// What icvconv does about characters the target set lacks, beside the
// module's own policy: say so and exit 1 when the user chose nothing, stop
// at the first one, or keep quiet about the user's choice.
enum class unmappable_mode { report, stop, chosen };

class behavior_choices {
  public:
    // Each returns an error message, or nothing when the choice fits the
    // ones made before. `source` names the option for messages.
    std::optional<std::string> illegal(std::string_view policy, std::string_view source);
    std::optional<std::string> unmappable(std::string_view policy, std::string_view source);
    std::optional<std::string> restore_hex(std::string_view kind, std::string_view source);
    std::optional<std::string> raw_word(std::string_view word, std::string_view source);
    // -c and //IGNORE: drop illegal input and unmappable characters, unless
    // unmappable characters are to be transliterated.
    std::optional<std::string> drop_all(std::string_view source);

    uint32_t word() const;
    unmappable_mode unmappable_choice() const;

    struct named_bits {
        std::string_view name;
        uint32_t bits;
    };

  private:
    struct choice {
        uint32_t bits = 0;
        std::string value;
        std::string source;  // empty: not chosen
        bool weak = false;   // a drop that yields to transliteration
    };
    std::optional<std::string> choose(choice &slot, std::string_view what, uint32_t bits,
                                      std::string_view value, std::string_view source, bool weak);
    std::optional<std::string> choose_named(choice &slot, std::string_view what,
                                            std::span<const named_bits> table,
                                            std::string_view value, std::string_view source);
    std::optional<std::string> check_raw_alone(std::string_view source) const;

    choice illegal_;
    choice unmappable_;
    choice restore_;
    choice raw_;
};

// The codeset name of a -t value and what its suffixes ask for.
struct target_codeset {
    std::string codeset;
    bool ignore = false;
    bool translit = false;
};

// Splits "JOHAP92//TRANSLIT//IGNORE"; an error message for an unknown suffix.
std::optional<std::string> parse_target(std::string_view value, target_codeset &target);

// The behavior bits that choose an illegal-input policy.
inline constexpr uint32_t illegal_policy_bits =
    ICV_REPLACE_INVALID | ICV_ILLEGAL_DISCARD | ICV_ILLEGAL_REPLACE_HEX;

}  // namespace icvconv
