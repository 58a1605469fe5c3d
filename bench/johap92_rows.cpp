/*
 * Sets the module's JOHAP92 to UCS-2LE conversion against the C library's JOHAB reader on
 * identical bytes. A probe sends candidate units through both converters, and the text generator
 * draws on those that come back unchanged. Probe and generator are built once, on first use, and
 * shared with other callers of alike_text. Inputs are made at registration, one for each pair of
 * benchmarks.
 */
#include "bench/johap92_rows.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/converters.h"
#include "bench/inputs.h"
#include "bench/workload.h"

namespace icv::bench {
namespace {

constexpr size_t sizes[] = {64 << 10, 1 << 20, 16 << 20};
constexpr text_kind kinds[] = {text_kind::prose, text_kind::mixed, text_kind::hangul,
                               text_kind::symbols};

// A unit both sides read the same way once ours has written it: the C
// library's JOHAB lacks some of JOHAP92's codes (the user-defined area, the
// jamo of row 4) and keys a few others differently.
struct unit_probe {
    // Both converters are opened once and reused, as the generator asks about thousands of units.
    module_converter writer{ICV_BENCH_MODULE_DIR, 0};
    system_converter reader{"UCS-2LE", "JOHAB"};

    // Uses convert_once, since convert would end the process on a unit that does not convert; here
    // that only means false.
    bool read_back_alike(uint16_t unit) {
        const unsigned char in[2] = {static_cast<unsigned char>(unit & 0xFF),
                                     static_cast<unsigned char>(unit >> 8)};
        unsigned char code[4], back[4];
        const unsigned char *ip = in;
        unsigned char *op = code;
        size_t inleft = 2, outleft = sizeof code;
        if (!writer.convert_once(ip, inleft, op, outleft) || inleft != 0)
            return false;
        // Only the bytes written are read back: with 2 of the 4 left over, code_len is 2.
        // Likewise, backleft == 2 below means that exactly one unit came out.
        const size_t code_len = sizeof code - outleft;
        const unsigned char *cp = code;
        unsigned char *bp = back;
        size_t codeleft = code_len, backleft = sizeof back;
        return reader.convert_once(cp, codeleft, bp, backleft) && backleft == 2 &&
               back[0] == in[0] && back[1] == in[1];
    }
};

}  // namespace

const text_source &alike_text() {
    // Declared before the generator, whose constructor already calls the probe. The lambda
    // captures nothing, so that it converts to a plain function pointer; the probe reaches it
    // through the context argument.
    static unit_probe probe;
    static const text_source s(
        [](uint16_t unit, void *p) { return static_cast<unit_probe *>(p)->read_back_alike(unit); },
        &probe);
    return s;
}

namespace {

// The generated UCS-2LE text of about `size` bytes written as JOHAP92.
std::shared_ptr<workload> make_workload(text_kind kind, size_t size) {
    // `size` counts UCS-2LE bytes. ASCII characters halve in JOHAP92, so the input is shorter than
    // the size in the row's name wherever they occur.
    const std::vector<unsigned char> text = alike_text().make_text(kind, size);
    auto w = std::make_shared<workload>();
    std::vector<unsigned char> johap92(text.size());
    module_converter writer(ICV_BENCH_MODULE_DIR, 0);
    johap92.resize(writer.convert(text, johap92));
    w->in = std::move(johap92);
    // Going back to UCS-2LE can double the length: 1000 ASCII bytes become 2000, and the buffer
    // has 2064.
    w->out.resize(2 * w->in.size() + 64);
    return w;
}

}  // namespace

void register_johap92_rows() {
    for (const text_kind kind : kinds) {
        for (const size_t size : sizes) {
            const auto w = make_workload(kind, size);
            const std::string suffix =
                std::string("/johap92-") + name_of(kind) + "/" + std::to_string(size);
            // Both lambdas hold the same workload, so the two rows read the same input and write
            // to the same output buffer.
            benchmark::RegisterBenchmark(("ours" + suffix).c_str(), [w](benchmark::State &state) {
                module_converter ours(ICV_BENCH_MODULE_DIR, "JOHAP92", "UCS-2LE", 0);
                run_whole_buffer(state, *w, ours);
            });
            benchmark::RegisterBenchmark(("libc" + suffix).c_str(), [w](benchmark::State &state) {
                system_converter libc("UCS-2LE", "JOHAB");
                run_whole_buffer(state, *w, libc);
            });
        }
    }
}

}  // namespace icv::bench
