/*
 * Registers, for each text and size, one benchmark that detects the character set of a buffer and
 * one that converts the same buffer, then sets their rates side by side in a table. Each input is
 * made once, at registration, and shared by the two benchmarks. The table looks its figures up by
 * run name, so registration and printing must compose the names identically.
 */
#include "bench/detect_rows.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/converters.h"
#include "bench/johap92_rows.h"
#include "bench/workload.h"
#include "johap92conv/icv_detect.hpp"

namespace icv::bench {
namespace {

// Sizes of the UCS-2LE text that the inputs are made from; the encoded inputs differ in length.
constexpr size_t sizes[] = {4 << 10, 64 << 10, 1 << 20};

// A file's set is detected from its first 64 KiB, so that above that size
// detection takes a fixed time and conversion grows with the file.
struct detect_text {
    const char *name;
    const char *from, *to;  // how it is converted
};
constexpr detect_text texts[] = {
    {"johap92-prose", "JOHAP92", "UTF-8"},
    {"utf8-prose", "UTF-8", "JOHAP92"},
};

// Korean prose of about `size` bytes in the text's own set.
std::shared_ptr<workload> make_workload(const detect_text &t, size_t size) {
    const std::vector<unsigned char> ucs2 = alike_text().make_text(text_kind::prose, size);
    // Allows as many bytes as the UCS-2LE text has, two for each unit, and is then cut to what was
    // written.
    std::vector<unsigned char> johap92(ucs2.size());
    module_converter writer(ICV_BENCH_MODULE_DIR, 0);
    johap92.resize(writer.convert(ucs2, johap92));
    auto w = std::make_shared<workload>();
    w->in = std::move(johap92);
    if (std::string(t.from) == "UTF-8") {
        // The UTF-8 text is made from the JOHAP92 bytes, so both texts hold the same characters.
        // Twice the size leaves room: a two-byte syllable becomes three bytes, an ASCII letter
        // stays at one.
        std::vector<unsigned char> utf8(2 * w->in.size());
        module_converter to_utf8(ICV_BENCH_MODULE_DIR, "JOHAP92", "UTF-8", 0);
        utf8.resize(to_utf8.convert(w->in, utf8));
        w->in = std::move(utf8);
    }
    w->out.resize(2 * w->in.size() + 64);
    return w;
}

}  // namespace

void register_detect_rows() {
    for (const detect_text &t : texts) {
        for (const size_t size : sizes) {
            const auto w = make_workload(t, size);
            const std::string suffix = std::string("/") + t.name + "/" + std::to_string(size);
            // The lambda's copy of `w` keeps the buffers alive until the benchmark runs, after
            // this function has returned.
            benchmark::RegisterBenchmark(("detect" + suffix).c_str(), [w](benchmark::State &state) {
                const std::string_view bytes(reinterpret_cast<const char *>(w->in.data()),
                                             w->in.size());
                run_throughput(state, *w,
                               [&](workload &) { return icv::detect(bytes).confidence; });
            });
            benchmark::RegisterBenchmark(
                ("detect-convert" + suffix).c_str(), [w, t](benchmark::State &state) {
                    // Opened before the state is handed on, so that loading the module stays
                    // outside run_whole_buffer.
                    module_converter conv(ICV_BENCH_MODULE_DIR, t.from, t.to, 0);
                    run_whole_buffer(state, *w, conv);
                });
        }
    }
}

void print_detect_table(const std::map<std::string, double> &bytes_per_second) {
    // A run without a figure gives 0, which makes the loop below skip its row. The header waits
    // for the first complete row, so nothing is printed when there is none.
    const auto rate = [&](const std::string &name) {
        const auto it = bytes_per_second.find(name);
        return it == bytes_per_second.end() ? 0.0 : it->second / 1e6;
    };
    bool header = false;
    for (const detect_text &t : texts) {
        for (const size_t size : sizes) {
            const std::string suffix = std::string("/") + t.name + "/" + std::to_string(size);
            const double detect = rate("detect" + suffix),
                         convert = rate("detect-convert" + suffix);
            if (detect == 0 || convert == 0)
                continue;
            if (!header)
                std::printf(
                    "\n| detection | size | detection MB/s | conversion MB/s | "
                    "detection/conversion (time) |\n|---|---|---:|---:|---:|\n");
            header = true;
            // Over the same bytes time is the inverse of rate, so the time ratio is convert /
            // detect: detection at 2000 MB/s beside conversion at 500 MB/s prints 0.25.
            std::printf("| %s | %zu KiB | %.0f | %.0f | %.2f |\n", t.name, size >> 10, detect,
                        convert, convert / detect);
        }
    }
}

}  // namespace icv::bench
