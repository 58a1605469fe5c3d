// The fast-path levels, in rising order: each level may run the kernels of
// every one before it. A process runs the widest its processor has, or less
// where ICV_FAST_PATH caps it (fastpath/dispatch.h).
#pragma once

#include <optional>
#include <string_view>

namespace icv::fastpath {

enum class level { off, scalar, ssse3, avx2, avx512 };

// The level a cap names ("off", "scalar", "ssse3", "avx2", "avx512", either
// case); none for any other text, which caps nothing.
constexpr std::optional<level> level_named(std::string_view name) {
    constexpr struct {
        std::string_view name;
        level l;
    } names[] = {{"off", level::off},
                 {"scalar", level::scalar},
                 {"ssse3", level::ssse3},
                 {"avx2", level::avx2},
                 {"avx512", level::avx512}};
    for (const auto &n : names) {
        if (n.name.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size(); ++i) {
            const char c =
                name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = same && c == n.name[i];
        }
        if (same)
            return n.l;
    }
    return std::nullopt;
}

}  // namespace icv::fastpath
