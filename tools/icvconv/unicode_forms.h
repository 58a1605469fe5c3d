// The Unicode sets icvconv knows by their bytes: how a byte-order mark is
// written in each, so that marks can be counted and the set of an input
// without -f can be told from its first bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace icvconv {

struct unicode_form {
    std::string_view set;   // the set's name, as the host layer names it
    std::string_view mark;  // U+FEFF in that set
    size_t unit;            // bytes per code unit
};

// The form of `set` (any letter case); nothing for a set that is not one of
// these, or for "UTF-16", whose order its first bytes decide.
const unicode_form *unicode_form_of(std::string_view set);
// The form "UTF-16" text takes: little-endian after FF FE, else big-endian.
const unicode_form &utf16_form_for(std::span<const char> start);

// The length of the well-formed UTF-8 sequence at the start of `text`
// (shortest form, no surrogate, at most U+10FFFF), or 0.
size_t utf8_sequence_length(std::string_view text);

// The character whose bytes in `set` are `bytes`, as "U+00E9"; for a set
// that is not one of these, or bytes that are not one character, the bytes
// ("bytes 84 41").
std::string describe_character(std::span<const char> bytes, std::string_view set);

// Counts U+FEFF after the first character of one input, which the module
// drops without a word.
class inner_mark_counter {
  public:
    explicit inner_mark_counter(std::string_view set) : set_(set) {}

    // The next bytes of the input.
    void scan(std::span<const char> bytes);
    uint64_t count() const { return count_; }

  private:
    bool mark_at(std::span<const char> bytes, size_t at) const;

    std::string set_;
    const unicode_form *form_ = nullptr;
    bool decided_ = false;
    uint64_t offset_ = 0;  // of the first byte of the next scan
    std::string tail_;     // the last bytes of the previous scans
    uint64_t count_ = 0;
};

}  // namespace icvconv
