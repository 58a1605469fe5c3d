// Two builds of the modules in one process, timed alternately on the same
// bytes: `icv_ab DIR_A DIR_B [ROW_FILTER [ROUNDS]]` prints, for each row, the time of
// one conversion with either build (the fastest of its rounds) and the
// median over the rounds of A's time over B's (above 1: B is faster). Both
// builds run at the level ICV_FAST_PATH caps, where they read it; a build
// without the cap takes the level from its folder's copies. Pin it to one
// core (taskset) so that the two builds share the same cache and clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/converters.h"
#include "bench/inputs.h"
#include "generic_iconv/generic_iconv.h"

namespace icv::bench {
namespace {

struct row {
    const char *name;
    const char *from, *to;
    text_kind kind;
    size_t size;  // of the UCS-2LE text the input is made from
    int behavior = 0;
};

std::vector<row> rows() {
    std::vector<row> r;
    for (const size_t size : {size_t{64} << 10, size_t{1} << 20}) {
        for (const text_kind kind : {text_kind::prose, text_kind::mixed, text_kind::ascii,
                                     text_kind::hangul, text_kind::symbols, text_kind::nul})
            r.push_back({"ucs2le", "UCS-2LE", "JOHAP92", kind, size});
        r.push_back({"ucs2le-hex", "UCS-2LE", "JOHAP92", text_kind::unmappable, size,
                     ICV_NON_ID_REPLACE_HEX});
        r.push_back({"ucs2le-restore", "UCS-2LE", "JOHAP92", text_kind::mixed, size,
                     ICV_ILLEGAL_RESTORE_HEX});
        for (const text_kind kind : {text_kind::western, text_kind::thai}) {
            r.push_back({"ucs2le-default", "UCS-2LE", "JOHAP92", kind, size});
            r.push_back({"ucs2le-discard", "UCS-2LE", "JOHAP92", kind, size, ICV_NON_ID_DISCARD});
            r.push_back({"ucs2le-hex", "UCS-2LE", "JOHAP92", kind, size, ICV_NON_ID_REPLACE_HEX});
        }
        for (const text_kind kind :
             {text_kind::prose, text_kind::mixed, text_kind::hangul, text_kind::symbols}) {
            r.push_back({"johap92", "JOHAP92", "UCS-2LE", kind, size});
            r.push_back({"utf8", "UTF-8", "JOHAP92", kind, size});
            r.push_back({"to-utf8", "JOHAP92", "UTF-8", kind, size});
        }
        for (const text_kind kind : {text_kind::prose, text_kind::mixed})
            r.push_back({"utf16le", "UTF-16LE", "JOHAP92", kind, size});
    }
    return r;
}

const text_source &source(const std::string &dir) {
    static module_converter probe(dir, 0);
    static const text_source s(
        [](uint16_t unit, void *conv) {
            return static_cast<module_converter *>(conv)->converts_identically(unit);
        },
        &probe);
    return s;
}

// The row's input in its source form.
std::vector<unsigned char> input_of(const row &r, const std::string &dir) {
    const std::vector<unsigned char> text = source(dir).make_text(r.kind, r.size);
    if (std::strcmp(r.from, "UCS-2LE") == 0)
        return text;
    std::vector<unsigned char> in(2 * text.size());
    if (std::strcmp(r.from, "JOHAP92") == 0) {
        module_converter writer(dir, 0);
        in.resize(writer.convert(text, in));
    } else {
        system_converter to_source(r.from);
        in.resize(to_source.convert(text, in));
    }
    return in;
}

double seconds_for(module_converter &c, const std::vector<unsigned char> &in,
                   std::vector<unsigned char> &out, int times) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        c.convert(in, out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / times;
}

void compare(const row &r, const std::string &a_dir, const std::string &b_dir, int rounds) {
    const std::vector<unsigned char> in = input_of(r, a_dir);
    std::vector<unsigned char> out(8 * in.size() + 64);
    module_converter a(a_dir, r.from, r.to, r.behavior), b(b_dir, r.from, r.to, r.behavior);
    // Enough conversions per round for about 2 ms.
    const double once = std::max(seconds_for(a, in, out, 1), 1e-7);
    const int times = std::clamp(static_cast<int>(0.002 / once), 1, 100000);
    std::vector<double> ta, tb, ratio;
    for (int k = 0; k < rounds; ++k) {
        // ABBA, so that neither side always runs first.
        const bool a_first = k % 2 == 0;
        const double x = seconds_for(a_first ? a : b, in, out, times);
        const double y = seconds_for(a_first ? b : a, in, out, times);
        ta.push_back(a_first ? x : y);
        tb.push_back(a_first ? y : x);
        ratio.push_back(ta.back() / tb.back());
    }
    std::sort(ratio.begin(), ratio.end());
    const double mb = static_cast<double>(in.size()) / 1e6;
    std::printf("| %s-%s/%zu | %.0f | %.0f | %.3f |\n", r.name, name_of(r.kind), r.size,
                mb / *std::min_element(ta.begin(), ta.end()),
                mb / *std::min_element(tb.begin(), tb.end()), ratio[ratio.size() / 2]);
    std::fflush(stdout);
}

}  // namespace
}  // namespace icv::bench

int main(int argc, char **argv) {
    using namespace icv::bench;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR_A DIR_B [ROW_FILTER [ROUNDS]]\n", argv[0]);
        return 2;
    }
    const std::string filter = argc > 3 ? argv[3] : "";
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 21;
    std::printf("| row | A MB/s | B MB/s | A time / B time |\n|---|---|---|---|\n");
    for (const row &r : rows()) {
        const std::string name =
            std::string(r.name) + "-" + name_of(r.kind) + "/" + std::to_string(r.size);
        if (name.find(filter) != std::string::npos)
            compare(r, argv[1], argv[2], rounds);
    }
    return 0;
}
