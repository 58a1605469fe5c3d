// Runs a program as a user would from a shell, with a chosen environment,
// and collects everything it shows: exit status, standard output, standard
// error. Output goes through files, so that large outputs cannot block.
#pragma once

#include <string>
#include <vector>

#include "tests/support/loaded_module.h"

namespace icv::test {

struct program_result {
    int exit_status;  // -1 when the program did not exit normally
    bytes out;
    std::string err;
};

// Runs the program at `path` with the arguments `argv` (argv[0] is the name
// it sees itself called by). `env` entries ("NAME=value") replace the same
// names of this process's environment and add to the rest.
program_result run_program(const std::string &path, const std::vector<std::string> &argv,
                           const std::vector<std::string> &env);

bytes read_bytes(const std::string &path);

// A file in the test's temporary folder holding `content`; its path.
std::string write_temp_file(const std::string &name, const bytes &content);

}  // namespace icv::test
