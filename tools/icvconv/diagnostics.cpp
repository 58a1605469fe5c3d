/*
 * Makes text fit for a terminal and writes it unbuffered to descriptors 1 and 2. print_message
 * passes only the message through printable, joins it with the program name and newline into one
 * line, and sends that to write_all. write_text and write_stderr use the same loop but escape
 * nothing, so the caller must do it where needed.
 */
#include "tools/icvconv/diagnostics.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tools/icvconv/unicode_forms.h"

namespace icvconv {

std::string hex_bytes(std::span<const char> bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // Without the cast a char such as 0xD8 may be negative, and so would be the index made
        // from it.
        const auto b = static_cast<unsigned char>(c);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

namespace {

// The length of a well-formed UTF-8 sequence at the start of `text` that
// is not a C1 control, or 0.
size_t printable_sequence_length(std::string_view text) {
    const size_t length = utf8_sequence_length(text);
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8: C2 9B gives 0 and is escaped, C2 A0 keeps its
    // length of 2.
    const bool c1_control = length == 2 && static_cast<unsigned char>(text[0]) == 0xC2 &&
                            static_cast<unsigned char>(text[1]) < 0xA0;
    return c1_control ? 0 : length;
}

void append_escaped(std::string &out, unsigned char b) {
    constexpr std::string_view digits = "0123456789abcdef";
    out.append("\\x").append(1, digits[b >> 4]).append(1, digits[b & 0xF]);
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // A write may take only part of the text; the loop goes on with the rest.
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto b = static_cast<unsigned char>(text[0]);
        const size_t sequence = b >= 0x80 ? printable_sequence_length(text) : 0;
        if (b >= 0x20 && b < 0x7F)
            out += text[0];
        else if (sequence != 0)
            out.append(text.substr(0, sequence));
        else
            append_escaped(out, b);
        // An escaped byte has sequence 0, but one byte must still go, or the loop would never end.
        text.remove_prefix(std::max<size_t>(sequence, 1));
    }
    return out;
}

void write_text(std::string_view text) {
    write_all(STDOUT_FILENO, text);
}
void write_stderr(std::string_view text) {
    write_all(STDERR_FILENO, text);
}

void print_message(std::string_view message) {
    std::string line;
    line.append(program_name).append(": ").append(printable(message)).append("\n");
    write_stderr(line);
}

}  // namespace icvconv
