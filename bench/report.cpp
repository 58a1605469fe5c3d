/*
 * Keeps the fastest repetition of each benchmark under its run name and prints the results as
 * Markdown tables of throughput and ratios. ReportRuns fills runs_ as results arrive, so
 * print_table and figures_text have something to show only after the runs. figures_text writes
 * that map as lines, and parse_figures reads such lines back, which lets print_table set a second
 * process's figures beside its own. Table cells are found by rebuilding the run name from subject,
 * text and byte count, so a change to a registered name must be matched here; a name not found
 * reads as zero.
 */
#include "bench/report.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench/detect_rows.h"

namespace icv::bench {
namespace {

// One table row per text; rows of other pairs after this pair's.
constexpr const char *text_rows[] = {"prose",
                                     "mixed",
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
                                     "johap92-prose",
                                     "johap92-mixed",
                                     "johap92-hangul",
                                     "johap92-symbols",
                                     "utf8-prose",
                                     "utf8-mixed",
                                     "utf8-hangul",
                                     "utf8-symbols",
                                     "to-utf8-prose",
                                     "to-utf8-mixed",
                                     "to-utf8-hangul",
                                     "to-utf8-symbols",
                                     "utf16le-prose",
                                     "utf16le-mixed"};
// In bytes, and matched as decimal text in the run names: 64 << 10 finds names ending in "/65536".
// A size measured elsewhere but not listed here gets no row.
constexpr size_t size_columns[] = {4 << 10, 64 << 10, 1 << 20, 16 << 20, 64 << 20};

// The value of the first line of /proc/cpuinfo that starts with `key`.
std::string cpuinfo(const char *key) {
    // The result starts right after the colon, so it keeps the blank that follows it;
    // processor_name relies on that for its flag search.
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind(key, 0) == 0)
            if (const size_t colon = line.find(':'); colon != std::string::npos)
                return line.substr(colon + 1);
    // Also reached when the file cannot be opened, since getline then fails at once.
    return {};
}

// The processor's name as the kernel reports it and its widest vectors, for
// the table's heading.
std::string processor_name() {
    std::string name = cpuinfo("model name");
    // A value of blanks alone is erased whole, because find_first_not_of then gives npos, and so
    // ends up as "unknown".
    name.erase(0, name.find_first_not_of(" \t"));
    // The added space lets the last flag match as well: the searches below need a blank on both
    // sides, so that a longer flag name containing "avx2" does not count.
    const std::string flags = cpuinfo("flags") + " ";
    const bool avx2 = flags.find(" avx2 ") != std::string::npos;
    const bool avx512 = flags.find(" avx512f ") != std::string::npos;
    return (name.empty() ? "unknown" : name) + (avx512 ? " (AVX-512)"
                                                : avx2 ? " (AVX2, no AVX-512)"
                                                       : " (no AVX2)");
}

// Shifts drop any remainder, so only whole units print exactly: 65536 gives "64 KiB" and 1 << 20
// gives "1 MiB".
std::string size_name(size_t size) {
    return size >= (1 << 20) ? std::to_string(size >> 20) + " MiB"
                             : std::to_string(size >> 10) + " KiB";
}

// A run that never set the counter yields 0, the same value that stands for a run not found.
double counter(const benchmark::BenchmarkReporter::Run &run, const char *name) {
    const auto it = run.counters.find(name);
    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

}  // namespace

void table_reporter::ReportRuns(const std::vector<Run> &runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        // Aggregates such as mean and median arrive here too; only measured runs may enter runs_.
        if (run.run_type != Run::RT_Iteration)
            continue;
        // Of repetitions, the fastest: a run that the machine slowed down
        // says nothing about the converter, and taking the best of each side
        // keeps a slow moment from counting against one side only.
        const figures measured{counter(run, "bytes_per_second"), counter(run, "items_per_second"),
                               run.GetAdjustedRealTime()};
        // Inserts only when the name is new; a later repetition replaces the entry if it took less
        // time. Times of 120, 100 and 110 ns leave 100. The three figures are replaced together,
        // so they always come from the same repetition.
        const auto [at, first] = runs_.try_emplace(run.benchmark_name(), measured);
        if (!first && measured.ns_per_iteration < at->second.ns_per_iteration)
            at->second = measured;
    }
}

// Zero means "not measured" to print_table, which tests for it before dividing or printing a row.
double table_reporter::bytes_per_second(const run_map &runs, const std::string &name) {
    const auto it = runs.find(name);
    return it == runs.end() ? 0.0 : it->second.bytes_per_second;
}

std::string table_reporter::figures_text() const {
    std::string text;
    char line[96];
    for (const auto &[name, f] : runs_) {
        // 17 significant digits bring a double back unchanged when parsed. Three such numbers of
        // at most 24 characters, with blanks and newline, fit the 96 bytes; the name is added
        // outside the buffer, so its length does not matter.
        std::snprintf(line, sizeof line, " %.17g %.17g %.17g\n", f.bytes_per_second,
                      f.items_per_second, f.ns_per_iteration);
        text += name + line;
    }
    return text;
}

table_reporter::run_map table_reporter::parse_figures(const std::string &text) {
    run_map runs;
    std::istringstream lines(text);
    std::string name;
    figures f;
    // Fields are split at white space, so a run name must contain none. Reading ends at the first
    // incomplete record, and empty text gives an empty map.
    while (lines >> name >> f.bytes_per_second >> f.items_per_second >> f.ns_per_iteration)
        runs[name] = f;
    return runs;
}

void table_reporter::print_table(const std::string &label, const std::string &beside_label,
                                 const std::string &beside) const {
    // Whether this map is empty decides on the three extra columns. The heading, the separator
    // line and each row test it separately and must stay in step, or the table breaks.
    const run_map other = parse_figures(beside);
    std::printf("\nProcessor: %s; fast paths at %s", processor_name().c_str(), label.c_str());
    if (!other.empty())
        std::printf(", and capped at %s in a second run", beside_label.c_str());
    std::printf(
        "\n\n| text | size | ours MB/s | C library MB/s | memcpy MB/s | ours/C library | "
        "ours/memcpy |");
    if (!other.empty())
        std::printf(" %s MB/s | C library MB/s | %s/C library |", beside_label.c_str(),
                    beside_label.c_str());
    std::printf("\n|---|---|---:|---:|---:|---:|---:|%s\n", other.empty() ? "" : "---:|---:|---:|");
    for (const char *text : text_rows) {
        for (size_t size : size_columns) {
            // For "prose" at 64 KiB this is "/prose/65536", completed by the subject in front.
            // Rates are divided by 1e6, so MB here is decimal although the sizes are binary.
            const std::string suffix = std::string("/") + text + "/" + std::to_string(size);
            const double ours = bytes_per_second(runs_, "ours" + suffix) / 1e6;
            const double libc = bytes_per_second(runs_, "libc" + suffix) / 1e6;
            const double copy = bytes_per_second(runs_, "memcpy" + suffix) / 1e6;
            // Without our own figure there is no row, even if the C library, memcpy or the capped
            // run has one.
            if (ours == 0)
                continue;
            // The strings behind these c_str() calls are temporaries that live until printf
            // returns, so they must stay inside the call. Cutting to five characters truncates
            // rather than rounds: 12.345678 prints as 12.34.
            std::printf("| %s | %s | %.0f | %.0f | %s | %.2f | %s |", text, size_name(size).c_str(),
                        ours, libc,
                        copy > 0 ? std::to_string(static_cast<long>(copy)).c_str() : "-",
                        libc > 0 ? ours / libc : 0.0,
                        copy > 0 ? std::to_string(ours / copy).substr(0, 5).c_str() : "-");
            if (!other.empty()) {
                // A run absent from the other process prints as 0, with a ratio of 0.00 instead of
                // a division by zero.
                const double capped = bytes_per_second(other, "ours" + suffix) / 1e6;
                const double capped_libc = bytes_per_second(other, "libc" + suffix) / 1e6;
                std::printf(" %.0f | %.0f | %.2f |", capped, capped_libc,
                            capped_libc > 0 ? capped / capped_libc : 0.0);
            }
            std::printf("\n");
        }
    }
    // figures is private to the class, so the detection table is given plain rates under the same
    // names.
    std::map<std::string, double> rates;
    for (const auto &[name, f] : runs_)
        rates[name] = f.bytes_per_second;
    print_detect_table(rates);
    const auto find = [&](const char *name) {
        const auto it = runs_.find(name);
        return it == runs_.end() ? figures{} : it->second;
    };
    const figures ours_call = find("ours/per-call"), libc_call = find("libc/per-call");
    // Leaves the whole function, so the one-shot lines further down also depend on the per-call
    // benchmark having run.
    if (ours_call.ns_per_iteration == 0)
        return;  // not among the benchmarks run
    std::printf("\n| one character per call | ours | C library | ours/C library (time) |\n");
    std::printf("|---|---:|---:|---:|\n");
    // This ratio is of times, so below 1 means ours is faster, the reverse of the throughput
    // ratios above.
    std::printf("| ns per call | %.1f | %.1f | %.2f |\n", ours_call.ns_per_iteration,
                libc_call.ns_per_iteration,
                libc_call.ns_per_iteration > 0
                    ? ours_call.ns_per_iteration / libc_call.ns_per_iteration
                    : 0.0);
    std::printf("\n| _icv_iconvstr, 16 characters | %.0f calls per second |\n",
                find("ours/one-shot-16").items_per_second);
    const double nuls = find("ours/one-shot-ignore-null/nul").bytes_per_second / 1e6;
    const double ascii = find("ours/one-shot-ignore-null/ascii").bytes_per_second / 1e6;
    // Both runs are needed, and the first is the divisor.
    if (nuls > 0 && ascii > 0)
        std::printf(
            "\n| _icv_iconvstr with ICV_IGNORE_NULL, 1 MiB | U+0000 | ASCII | "
            "ASCII/U+0000 (time) |\n|---|---:|---:|---:|\n| MB/s | %.0f | %.0f | %.2f |\n",
            nuls, ascii, ascii / nuls);
}

}  // namespace icv::bench
