/*
 * Takes the inputs one after another: picks the source and target sets, loads their conversion
 * module, and feeds the bytes in chunks to a loss_finder that gathers the losses. Only when an
 * input has been read to its end are its losses printed, so a read error leaves just the error
 * message. A failed input does not stop the ones after it.
 */
#include "tools/icvconv/check_command.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/icvconv/default_sets.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/loss_finder.h"
#include "tools/icvconv/session.h"

namespace icvconv {
namespace {

std::string times(uint64_t n) {
    return std::to_string(n) + (n == 1 ? " time" : " times");
}

uint64_t total(const std::vector<loss> &losses) {
    uint64_t n = 0;
    for (const loss &l : losses)
        n += l.count;
    return n;
}

std::string counted(uint64_t n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The lines of one input, and whether it loses anything.
bool report(const std::string &name, const loss_finder &f, const std::string &pair) {
    const std::vector<loss> lacking = f.lacking(), illegal = f.illegal(), hangul = f.as_hangul();
    std::string lines;
    const auto list = [&](const std::vector<loss> &losses, const char *label) {
        for (const loss &l : losses)
            lines += name + ": " + label + l.what + "  " + times(l.count) +
                     ", first at byte offset " + std::to_string(l.first) + "\n";
    };
    list(lacking, "");
    list(illegal, "");
    list(hangul, "written as Hangul: ");
    // Also decides the return value: no part means no loss. In a part, total() sums the
    // occurrences while size() counts the entries, so two lacking characters seen 3 times and once
    // give "4 characters the target lacks (2 distinct)".
    std::vector<std::string> parts;
    if (!lacking.empty())
        parts.push_back(counted(total(lacking), "character", "characters") + " the target lacks (" +
                        std::to_string(lacking.size()) + " distinct)");
    if (!illegal.empty())
        parts.push_back(counted(total(illegal), "illegal sequence", "illegal sequences"));
    if (!hangul.empty())
        parts.push_back(counted(total(hangul), "character", "characters") +
                        " of the U+3400 block written as Hangul syllables");
    std::string summary = name + ": " + pair + ": ";
    if (parts.empty()) {
        summary += "converts without loss";
    } else {
        for (size_t i = 0; i < parts.size(); ++i)
            summary += (i == 0 ? "" : ", ") + parts[i];
    }
    write_text(lines + summary + "\n");
    return !parts.empty();
}

// Reads `in` to its end through `f`; false (with the reason said) when it
// cannot be read.
bool scan_all(input_source &in, loss_finder &f, size_t read_size) {
    std::vector<char> buffer(read_size + 64);
    size_t held = 0;
    // Input position of the buffer's first byte, which lets scan give offsets from the start of
    // the input and not of the chunk.
    uint64_t offset = 0;
    for (;;) {
        // Keeps room for a full read behind the held bytes. With read_size 4096 the buffer starts
        // at 4160: 10 held bytes fit, but 100 leave only 4060 free, so it grows to 4196.
        if (buffer.size() - held < read_size)
            buffer.resize(held + read_size);
        std::string error;
        const auto n = in.read({buffer.data() + held, read_size}, error);
        if (!n) {
            print_message(error);
            return false;
        }
        const size_t available = held + *n;
        // A read of 0 bytes marks the end, and scan is still called then, so that it can deal with
        // bytes held back from the last chunk.
        const size_t taken = f.scan({buffer.data(), available}, offset, *n == 0);
        offset += taken;
        held = available - taken;
        // The bytes not taken move to the front to be joined by the next read; the two ranges may
        // overlap, which rules out memcpy.
        std::memmove(buffer.data(), buffer.data() + taken, held);
        if (*n == 0)
            return true;
    }
}

exit_status check_input(const settings &s, const std::string &path) {
    std::string error;
    auto in = input_source::open(path, error);
    if (!in) {
        print_message(error);
        return exit_failure;
    }
    exit_status status = exit_success;
    const auto from = source_set_for(s, *in, status);
    if (!from)
        return status;
    const chosen_set to = target_for(s, from->set);
    icv_host_error err{};
    const auto module = icv::host::module::load(
        from->set.c_str(), to.set.c_str(), s.module_dir ? s.module_dir->c_str() : nullptr, &err);
    if (!module) {
        print_message(err.message + default_note(*from, to));
        return exit_failure;
    }
    loss_finder finder(module, from->set, strcasecmp(to.set.c_str(), "JOHAP92") == 0);
    if (!finder) {
        print_message("cannot open the conversion of " + from->set + " to " + to.set);
        return exit_failure;
    }
    if (!scan_all(*in, finder, s.buffer_size))
        return exit_failure;
    const bool lost = report(printable(in->name()), finder, from->set + " to " + to.set);
    return lost ? exit_conversion_error : exit_success;
}

}  // namespace

exit_status check_inputs(const settings &s) {
    exit_status status = exit_success;
    for (const std::string &path : s.inputs)
        status = std::max(status, check_input(s, path));
    // Relies on worse outcomes having higher values: results 1, 2 and 0 give 2.
    return status;
}

}  // namespace icvconv
