#include "tools/icvconv/diagnostics.h"

#include <unistd.h>

#include <cerrno>

namespace icvconv {

std::string hex_bytes(std::span<const char> bytes) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

namespace {

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void write_text(std::string_view text) {
    write_all(STDOUT_FILENO, text);
}
void write_stderr(std::string_view text) {
    write_all(STDERR_FILENO, text);
}

void print_message(std::string_view message) {
    std::string line;
    line.append(program_name).append(": ").append(message).append("\n");
    write_stderr(line);
}

}  // namespace icvconv
