// Drives the engine functions directly on a state bound to fake descriptors.
#pragma once

#include <string>
#include <vector>

#include "generic_iconv/generic_iconv.h"
#include "tests/engine/fake_codec.h"
#include "tests/support/loaded_module.h"

namespace icv::test {

// Which side, if any, is read or written through its wide operation.
enum class wide_side { none, source, target };

// A state opened on two descriptors and closed again at the end of scope.
struct engine_conversion {
    generic_iconv_state st{};
    int opened = 0;

    explicit engine_conversion(const encoding_desc &from = fake_source,
                               const encoding_desc &to = fake_target, uint32_t flags = 0,
                               wide_side wide = wide_side::none) {
        st.from_enc = &from;
        st.to_enc = &to;
        st.from_wchar = wide == wide_side::source;
        st.to_wchar = wide == wide_side::target;
        opened = _generic_iconv_open(&st);
        st.flags = flags;
    }
    ~engine_conversion() { _generic_iconv_close(&st); }
    engine_conversion(const engine_conversion &) = delete;
    engine_conversion &operator=(const engine_conversion &) = delete;

    // One _generic_iconv call.
    call_result convert(const bytes &input, size_t room) {
        return call_with_room(input, room,
                              [&](const char **in, size_t *inleft, char **out, size_t *outleft) {
                                  return _generic_iconv(&st, in, inleft, out, outleft);
                              });
    }
};

// The report of a failed assertion, as a death-test pattern.
inline std::string assertion_report(const std::string &expression, const std::string &file,
                                    const std::string &function) {
    std::string pattern;
    for (const char ch : "Assertion failed: " + expression) {
        if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos)
            pattern += '\\';
        pattern += ch;
    }
    return pattern + ", file " + file + ", line [0-9]+, function " + function + "\n";
}

}  // namespace icv::test
