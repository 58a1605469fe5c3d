// What the icvconv tests share: running the built binary with the user's
// module path setting removed, UCS-2LE text, and files in a scratch folder.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/host/host_test_support.h"

namespace icv::test {

inline program_result icvconv(const std::vector<std::string> &args, run_options o = {}) {
    if (!o.env.contains("ICV_MODULE_PATH"))
        o.env["ICV_MODULE_PATH"] = std::nullopt;
    return run_program(ICV_TEST_ICVCONV, args, o);
}

// icvconv started by a shell with `redirection` ("2>&-", ">/dev/full").
inline program_result icvconv_by_shell(const std::string &redirection,
                                       std::vector<std::string> args) {
    std::vector<std::string> sh{"-c", "exec \"$0\" \"$@\" " + redirection, ICV_TEST_ICVCONV};
    sh.insert(sh.end(), args.begin(), args.end());
    run_options o;
    o.env["ICV_MODULE_PATH"] = std::nullopt;
    return run_program("/bin/sh", sh, o);
}

inline program_result icvconv_stdin(const std::vector<std::string> &args, std::string input) {
    run_options o;
    o.input = std::move(input);
    return icvconv(args, o);
}

// UCS-2LE bytes of code units, and of ASCII text.
inline std::string u(std::initializer_list<unsigned> units) {
    std::string s;
    for (unsigned unit : units) {
        s += static_cast<char>(unit & 0xFF);
        s += static_cast<char>(unit >> 8);
    }
    return s;
}
inline std::string u(const std::string &ascii) {
    std::string s;
    for (char c : ascii) {
        s += c;
        s += '\0';
    }
    return s;
}

inline std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Everything in a folder, for checking that nothing was left behind.
inline std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace icv::test
