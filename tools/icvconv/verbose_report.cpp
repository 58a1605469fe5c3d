/*
 * Builds a one-line summary from the counts of a conversion, without a line break at the end. What
 * is known changes the wording: an inexact count becomes a lower bound, and an empty
 * `illegal_handled` is told as not known, whereas a stored 0 is printed as 0.
 */
#include "tools/icvconv/verbose_report.h"

namespace icvconv {
namespace {

std::string counted(uint64_t n, std::string_view one, std::string_view many) {
    // Zero takes the plural: 0 bytes, 1 byte, 2 bytes.
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::string verbose_line(std::string_view name, const conversion_counts &counts,
                         std::string_view target) {
    std::string line(name);
    line += ": " + counted(counts.bytes_read, "byte", "bytes") + " read, " +
            counted(counts.bytes_written, "byte", "bytes") + " written, ";
    if (!counts.non_identical_exact)
        line += "at least ";
    line += counted(counts.non_identical, "character", "characters") + " without an identical " +
            std::string(target) + " character, ";
    if (counts.illegal_handled)
        line += counted(*counts.illegal_handled, "illegal character", "illegal characters") +
                " handled";
    else
        line += "illegal characters handled: not known (the module offers no control requests)";
    if (counts.inner_marks != 0)
        line += ", " + counted(counts.inner_marks, "U+FEFF character", "U+FEFF characters") +
                " inside the text dropped";
    return line;
}

}  // namespace icvconv
