#include "tools/icvconv/input_guess.h"

#include <string_view>

#include "tools/icvconv/unicode_forms.h"

namespace icvconv {
namespace {

constexpr std::string_view default_set = "UCS-2LE";

struct marked_set {
    std::string_view mark;
    std::string_view set;
    std::string_view spelled;  // the mark for people
};

constexpr marked_set marked_sets[] = {
    {"\xEF\xBB\xBF", "UTF-8", "EF BB BF"},
    {"\xFE\xFF", "UTF-16BE", "FE FF"},
    {"\xFF\xFE", "UCS-2LE", "FF FE"},
};

// The start of a sequence that the end of the block cut.
bool is_cut_utf8_sequence(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    const size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || rest.size() >= wanted)
        return false;
    for (const char c : rest.substr(1))
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            return false;
    return true;
}

// Valid UTF-8 with at least one multibyte sequence and no NUL; a sequence
// cut by the end of the block counts as valid.
bool looks_like_utf8(std::span<const char> block) {
    bool multibyte = false;
    std::string_view rest(block.data(), block.size());
    while (!rest.empty()) {
        const auto b = static_cast<unsigned char>(rest[0]);
        if (b == 0)
            return false;
        if (b < 0x80) {
            rest.remove_prefix(1);
            continue;
        }
        const size_t length = utf8_sequence_length(rest);
        if (length == 0)
            return multibyte && is_cut_utf8_sequence(rest);
        multibyte = true;
        rest.remove_prefix(length);
    }
    return multibyte;
}

}  // namespace

guessed_source guess_source_set(std::span<const char> first_block) {
    const std::string_view start(first_block.data(), first_block.size());
    for (const marked_set &m : marked_sets)
        if (start.starts_with(m.mark))
            return {std::string(m.set),
                    "byte-order mark " + std::string(m.spelled) + ": reading it as " +
                        std::string(m.set),
                    {}};
    if (looks_like_utf8(first_block))
        return {
            std::string(default_set), {}, "this looks like UTF-8 text, not UCS-2LE; use -f UTF-8"};
    return {std::string(default_set), {}, {}};
}

}  // namespace icvconv
