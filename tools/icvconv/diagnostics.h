// Messages on standard error, in the form "icvconv: what".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace icvconv {

inline constexpr std::string_view program_name = "icvconv";

// "00 D8": bytes as upper-case hex pairs.
std::string hex_bytes(std::span<const char> bytes);

// Writes raw text to standard output (--help, --list) or standard error; a
// failure is ignored: there is nowhere left to report it.
void write_text(std::string_view text);
void write_stderr(std::string_view text);

// Writes "icvconv: <message>\n" to standard error.
void print_message(std::string_view message);

}  // namespace icvconv
