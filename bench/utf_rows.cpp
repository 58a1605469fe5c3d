/*
 * Registers an "ours" and a "libc" benchmark for each set, text kind and size listed below. Both
 * of a pair share one workload, generated at registration and outside the timing, so they read the
 * same bytes.
 */
#include "bench/utf_rows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/converters.h"
#include "bench/inputs.h"
#include "bench/johap92_rows.h"
#include "bench/workload.h"

namespace icv::bench {
namespace {

// Bytes of the UCS-2LE text before it is converted to the source form. The run names carry this
// number, while throughput counts the converted input.
constexpr size_t sizes[] = {64 << 10, 1 << 20, 16 << 20};

// One direction of one set: our module's codeset names, the C library's,
// and the text kinds measured.
struct row_set {
    const char *name;  // the row's text prefix
    const char *from, *to;
    const char *system_from, *system_to;
    std::vector<text_kind> kinds;
};

// The static vector lives until the program ends, which the benchmark callbacks need: they keep
// references to its elements.
const std::vector<row_set> &row_sets() {
    static const std::vector<row_set> sets = {
        {"utf8",
         "UTF-8",
         "JOHAP92",
         "UTF-8",
         "JOHAB",
         {text_kind::prose, text_kind::mixed, text_kind::hangul, text_kind::symbols}},
        {"to-utf8",
         "JOHAP92",
         "UTF-8",
         "JOHAB",
         "UTF-8",
         {text_kind::prose, text_kind::mixed, text_kind::hangul, text_kind::symbols}},
        {"utf16le",
         "UTF-16LE",
         "JOHAP92",
         "UTF-16LE",
         "JOHAB",
         {text_kind::prose, text_kind::mixed}},
    };
    return sets;
}

// The generated text of about `size` UCS-2LE bytes in the set's source form.
std::shared_ptr<workload> make_workload(const row_set &set, text_kind kind, size_t size) {
    const std::vector<unsigned char> text = alike_text().make_text(kind, size);
    auto w = std::make_shared<workload>();
    // Room for the worst case, one UCS-2 unit of two bytes becoming three in UTF-8; the resize
    // after converting trims it to the length written.
    w->in.resize(2 * text.size());
    if (std::string(set.from) == "JOHAP92") {
        module_converter writer(ICV_BENCH_MODULE_DIR, 0);
        w->in.resize(writer.convert(text, w->in));
    } else {
        // Any source but JOHAP92 is looked up under set.from in the C library, so the name must be
        // known there too.
        system_converter to_source(set.from);
        w->in.resize(to_source.convert(text, w->in));
    }
    // Enough for a two-byte JOHAP92 code that becomes three bytes of UTF-8.
    w->out.resize(2 * w->in.size() + 64);
    return w;
}

}  // namespace

void register_utf_rows() {
    for (const row_set &set : row_sets()) {
        for (const text_kind kind : set.kinds) {
            for (const size_t size : sizes) {
                const auto w = make_workload(set, kind, size);
                // Gives names such as "ours/utf8-prose/65536"; the report shows a row only if its
                // middle part is in text_rows.
                const std::string suffix =
                    std::string("/") + set.name + "-" + name_of(kind) + "/" + std::to_string(size);
                // The callback runs after this function has returned, hence the shared_ptr by
                // value. The converter is opened before the timed loop starts.
                benchmark::RegisterBenchmark(
                    ("ours" + suffix).c_str(), [w, &set](benchmark::State &state) {
                        module_converter ours(ICV_BENCH_MODULE_DIR, set.from, set.to, 0);
                        run_whole_buffer(state, *w, ours);
                    });
                benchmark::RegisterBenchmark(
                    ("libc" + suffix).c_str(), [w, &set](benchmark::State &state) {
                        // Target first, then source, the opposite order to module_converter.
                        system_converter libc(set.system_to, set.system_from);
                        run_whole_buffer(state, *w, libc);
                    });
            }
        }
    }
}

}  // namespace icv::bench
