/*
 * Collects the behavior options one at a time into four slots, for illegal input, unmappable
 * characters, hex strings and a raw word, and ORs their bits together at the end. Named policies
 * are looked up in a table and go through one routine that accepts, merges or refuses them, so a
 * conflict shows up at the later option. A raw word excludes the other slots in either order. The
 * split of a target name into codeset and suffix flags stands apart and touches no slot.
 */
#include "tools/icvconv/behavior_word.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

namespace icvconv {
namespace {

using named_bits = behavior_choices::named_bits;

constexpr named_bits illegal_policies[] = {
    {"stop", 0},
    {"discard", ICV_ILLEGAL_DISCARD},
    {"replace", ICV_REPLACE_INVALID},
    {"hex", ICV_ILLEGAL_REPLACE_HEX},
};
// "replace" and "stop" share the bits 0, so only the name kept in the slot tells them apart.
constexpr named_bits unmappable_policies[] = {
    {"replace", 0},
    {"discard", ICV_NON_ID_DISCARD},
    {"hex", ICV_NON_ID_REPLACE_HEX},
    {"translit", ICV_NON_ID_TRANSLITERATE},
    {"stop", 0},  // icvconv stops at the first such character itself
};
constexpr named_bits restore_kinds[] = {
    {"illegal", ICV_ILLEGAL_RESTORE_HEX},
    {"non-id", ICV_NON_ID_RESTORE_HEX},
    {"both", ICV_ILLEGAL_RESTORE_HEX | ICV_NON_ID_RESTORE_HEX},
};

const named_bits *find(std::span<const named_bits> table, std::string_view name) {
    for (const named_bits &entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

std::string names_of(std::span<const named_bits> table) {
    std::string names;
    for (const named_bits &entry : table)
        names.append(names.empty() ? "" : ", ").append(entry.name);
    return names;
}

std::string unknown_value(std::string_view source, std::string_view value,
                          std::span<const named_bits> table) {
    return "unknown value '" + std::string(value) + "' for " + std::string(source) +
           " (choose one of: " + names_of(table) + ")";
}

}  // namespace

// A slot counts as chosen once its source is non-empty, so callers must pass a non-empty source.
// Repeating the same value is accepted; another value is a conflict, save for a weak drop meeting
// transliteration.
std::optional<std::string> behavior_choices::choose(choice &slot, std::string_view what,
                                                    uint32_t bits, std::string_view value,
                                                    std::string_view source, bool weak) {
    if (auto error = check_raw_alone(source))
        return error;
    const bool translit = (bits == ICV_NON_ID_TRANSLITERATE);
    const bool slot_translit = (slot.bits == ICV_NON_ID_TRANSLITERATE);
    // Names are compared rather than bits, or "stop" after "replace" would pass as a repeat.
    if (!slot.source.empty() && slot.value != value) {
        // Dropping what the target lacks yields to transliterating it (the
        // //TRANSLIT//IGNORE idiom); the module writes "?" where that fails.
        if ((slot.weak && translit) || (weak && slot_translit)) {
            // Both orders end the same: transliteration overwrites an earlier weak drop, and a
            // weak drop that comes later leaves the slot alone.
            if (translit)
                slot = {bits, std::string(value), std::string(source), false};
            return std::nullopt;
        }
        return std::string(source) + " conflicts with " + slot.source + ": both choose how " +
               std::string(what) + " is handled";
    }
    // An explicit "discard" after -c replaces the weak entry with a firm one, so a later
    // "translit" then conflicts instead of winning.
    if (slot.source.empty() || (slot.weak && !weak))
        slot = {bits, std::string(value), std::string(source), weak};
    return std::nullopt;
}

std::optional<std::string> behavior_choices::check_raw_alone(std::string_view source) const {
    if (raw_.source.empty())
        return std::nullopt;
    return std::string(source) + " conflicts with " + raw_.source +
           ", which sets the whole behavior word";
}

std::optional<std::string> behavior_choices::choose_named(choice &slot, std::string_view what,
                                                          std::span<const named_bits> table,
                                                          std::string_view value,
                                                          std::string_view source) {
    const named_bits *p = find(table, value);
    if (p == nullptr)
        return unknown_value(source, value, table);
    return choose(slot, what, p->bits, value, source, false);
}

std::optional<std::string> behavior_choices::illegal(std::string_view policy,
                                                     std::string_view source) {
    return choose_named(illegal_, "illegal input", illegal_policies, policy, source);
}

std::optional<std::string> behavior_choices::unmappable(std::string_view policy,
                                                        std::string_view source) {
    return choose_named(unmappable_, "an unmappable character", unmappable_policies, policy,
                        source);
}

std::optional<std::string> behavior_choices::restore_hex(std::string_view kind,
                                                         std::string_view source) {
    return choose_named(restore_, "hex strings in the input", restore_kinds, kind, source);
}

// The illegal slot is filled first and stays filled if the second choice fails, as with -c after
// an unmappable policy of "hex"; an error leaves the object half changed.
std::optional<std::string> behavior_choices::drop_all(std::string_view source) {
    if (auto error =
            choose(illegal_, "illegal input", ICV_ILLEGAL_DISCARD, "discard", source, true))
        return error;
    return choose(unmappable_, "an unmappable character", ICV_NON_ID_DISCARD, "discard", source,
                  true);
}

std::optional<std::string> behavior_choices::raw_word(std::string_view word,
                                                      std::string_view source) {
    const std::string text(word);
    char *end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // reject a good number.
    errno = 0;
    // Base 0 reads the prefix: "0x10" is 16, "010" is 8 and "10" is 10.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // The empty text needs its own test because end then points at the terminator. A minus sign is
    // refused because strtoull wraps negative numbers, which could land back in range.
    if (text.empty() || *end != '\0' || errno != 0 || text[0] == '-' || value > UINT32_MAX)
        return "invalid behavior word '" + text + "' for " + std::string(source) +
               " (a number from 0 to 0xFFFFFFFF)";
    // The raw slot is in the list too, so a second raw word is refused even when it repeats the
    // first.
    for (const choice *other : {&illegal_, &unmappable_, &restore_, &raw_})
        if (!other->source.empty())
            return std::string(source) + " sets the whole behavior word and conflicts with " +
                   other->source;
    raw_ = {static_cast<uint32_t>(value), text, std::string(source), false};
    return std::nullopt;
}

unmappable_mode behavior_choices::unmappable_choice() const {
    if (unmappable_.value == "stop")
        return unmappable_mode::stop;
    // The source decides, not the bits: a raw word of 0 or a weak drop counts as chosen, while an
    // illegal-input policy alone still gives report.
    const bool chosen = !unmappable_.source.empty() || !raw_.source.empty();
    return chosen ? unmappable_mode::chosen : unmappable_mode::report;
}

uint32_t behavior_choices::word() const {
    return raw_.bits | illegal_.bits | unmappable_.bits | restore_.bits;
}

// For "JOHAP92//TRANSLIT//IGNORE" the codeset is "JOHAP92", and the loop then sees "TRANSLIT" and
// "IGNORE". Flags are only ever set here, and the codeset and earlier flags remain in target when
// a later suffix is unknown.
std::optional<std::string> parse_target(std::string_view value, target_codeset &target) {
    constexpr std::string_view marker = "//";
    const auto first = value.find(marker);
    target.codeset = std::string(value.substr(0, first));
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = value.substr(first + marker.size());
    while (true) {
        const auto next = rest.find(marker);
        const std::string_view suffix = rest.substr(0, next);
        const auto is = [&](std::string_view name) {
            // The equal length comes first because strncasecmp compares only that many characters
            // and the view has no terminator of its own.
            return suffix.size() == name.size() &&
                   strncasecmp(suffix.data(), name.data(), name.size()) == 0;
        };
        if (is("IGNORE"))
            target.ignore = true;
        else if (is("TRANSLIT"))
            target.translit = true;
        else if (!suffix.empty())
            return "unknown suffix //" + std::string(suffix) + " in '" + std::string(value) +
                   "' (known: //IGNORE, //TRANSLIT)";
        // Tested after the suffix is handled, so the last one counts; an empty suffix, as in
        // "JOHAP92//", is accepted.
        if (next == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(next + marker.size());
    }
}

}  // namespace icvconv
