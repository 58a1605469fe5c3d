// Messages on standard error, in the form "icvconv: what".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace icvconv {

inline constexpr std::string_view program_name = "icvconv";

// "00 D8": bytes as upper-case hex pairs.
std::string hex_bytes(std::span<const char> bytes);

// `text` with control characters (C0, DEL, C1) and bytes that are not
// UTF-8 written as \xNN, so that a file or set name cannot move the
// cursor or change the terminal.
std::string printable(std::string_view text);

// Writes raw text to standard output (--help, --list) or standard error; a
// failure is ignored: there is nowhere left to report it.
void write_text(std::string_view text);
void write_stderr(std::string_view text);

// Writes "icvconv: <message>\n" to standard error, the message printable.
void print_message(std::string_view message);

}  // namespace icvconv
