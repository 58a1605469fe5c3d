/*
 * Records the figures of each benchmark run as it is reported, then prints them as Markdown tables
 * that set the module against the C library and memcpy. ReportRuns() fills runs_ under the
 * benchmark's name, and print_table() rebuilds those names from the text and size lists to find
 * the figures again, so it belongs after the runs. The name is the only link between the two: a
 * row registered under a name not looked up here is left out of the tables.
 */
#include "bench/report.h"

#include <cstdio>

namespace icv::bench {
namespace {

// One table row per text; rows of other pairs after this pair's.
constexpr const char *text_rows[] = {"mixed",
                                     "ascii",
                                     "hangul",
                                     "symbols",
                                     "unmappable",
                                     "nul",
                                     "restore",
                                     "western-default",
                                     "western-discard",
                                     "western-hex",
                                     "western-translit",
                                     "thai-default",
                                     "thai-discard",
                                     "thai-hex",
                                     "thai-translit",
                                     "johap92-mixed",
                                     "johap92-hangul",
                                     "johap92-symbols",
                                     "utf8-mixed",
                                     "utf8-hangul",
                                     "utf8-symbols",
                                     "to-utf8-mixed",
                                     "to-utf8-hangul",
                                     "to-utf8-symbols",
                                     "utf16le-mixed"};
constexpr size_t size_columns[] = {4 << 10, 64 << 10, 1 << 20, 16 << 20, 64 << 20};

// Whole units only: 65536 gives "64 KiB" and 1048576 gives "1 MiB".
std::string size_name(size_t size) {
    return size >= (1 << 20) ? std::to_string(size >> 20) + " MiB"
                             : std::to_string(size >> 10) + " KiB";
}

// A row has these counters only if it set its bytes or items processed; without them the rate
// reads as 0.
double counter(const benchmark::BenchmarkReporter::Run &run, const char *name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

}  // namespace

void table_reporter::ReportRuns(const std::vector<Run> &runs) {
    // Keeps the usual console output, which this override would otherwise replace.
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Leaves out aggregates such as the mean and median of repetitions.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // Of repetitions, the fastest: a run that the machine slowed down
        // says nothing about the converter, and taking the best of each side
        // keeps a slow moment from counting against one side only.
        const figures measured{counter(run, "bytes_per_second"), counter(run, "items_per_second"),
                               run.GetAdjustedRealTime()};
        // try_emplace() stores the figures only under a new name. For repetitions of 120, 110 and
        // 130 ns the second replaces the first and the third is dropped; the whole struct is
        // replaced, so rates and time come from the same run.
        const auto [at, first] = runs_.try_emplace(run.benchmark_name(), measured);
        if (!first && measured.ns_per_iteration < at->second.ns_per_iteration)
            at->second = measured;
    }
}

// Looks up with find(), so that asking for an absent name adds no entry; the 0 it returns marks
// the row as missing.
double table_reporter::bytes_per_second(const std::string &name) const {
    const auto it = runs_.find(name);
    return it == runs_.end() ? 0.0 : it->second.bytes_per_second;
}

void table_reporter::print_table() const {
    std::printf(
        "\n| text | size | ours MB/s | C library MB/s | memcpy MB/s | ours/C library | ours/memcpy "
        "|\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|\n");
    for (const char *text : text_rows) {
        for (size_t size : size_columns) {
            // For example "/utf8-mixed/1048576", which must match the registered name to the
            // character.
            const std::string suffix = std::string("/") + text + "/" + std::to_string(size);
            const double ours = bytes_per_second("ours" + suffix) / 1e6;
            const double libc = bytes_per_second("libc" + suffix) / 1e6;
            const double copy = bytes_per_second("memcpy" + suffix) / 1e6;
            // Not every text is measured at every size: the johap92 rows start at 64 KiB, so their
            // 4 KiB line is skipped here.
            if (ours == 0)
                continue;
            // The strings behind c_str() live until the end of this statement, long enough for
            // printf. The memcpy ratio is cut, not rounded: 0.256789 prints as 0.256.
            std::printf("| %s | %s | %.0f | %.0f | %s | %.2f | %s |\n", text,
                        size_name(size).c_str(), ours, libc,
                        copy > 0 ? std::to_string(static_cast<long>(copy)).c_str() : "-",
                        libc > 0 ? ours / libc : 0.0,
                        copy > 0 ? std::to_string(ours / copy).substr(0, 5).c_str() : "-");
        }
    }
    const auto find = [&](const char *name) {
        const auto it = runs_.find(name);
        return it == runs_.end() ? figures{} : it->second;
    };
    // This ratio compares times, so below 1 means ours is faster, the reverse of the table above:
    // 20 ns against 40 ns gives 0.50.
    const figures ours_call = find("ours/per-call"), libc_call = find("libc/per-call");
    std::printf("\n| one character per call | ours | C library | ours/C library (time) |\n");
    std::printf("|---|---:|---:|---:|\n");
    std::printf("| ns per call | %.1f | %.1f | %.2f |\n", ours_call.ns_per_iteration,
                libc_call.ns_per_iteration,
                libc_call.ns_per_iteration > 0
                    ? ours_call.ns_per_iteration / libc_call.ns_per_iteration
                    : 0.0);
    std::printf("\n| _icv_iconvstr, 16 characters | %.0f calls per second |\n",
                find("ours/one-shot-16").items_per_second);
}

}  // namespace icv::bench
