// The command line of icvconv, read into settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/icvconv/behavior_word.h"

namespace icvconv {

enum class progress_mode { automatic, on, off };

inline constexpr size_t default_buffer_size = 128 * 1024;
inline constexpr size_t max_buffer_size = 16 * 1024 * 1024;

struct settings {
    std::string fromcode = "UCS-2LE";
    bool from_given = false;  // without -f, or with -f auto, the input is detected
    std::string tocode = "JOHAP92";
    bool auto_asked = false;  // -f auto: an input of unknown set is refused
    bool to_given = false;    // without -t, JOHAP92 input is written in the locale's set
    uint32_t behavior = 0;
    unmappable_mode unmappable = unmappable_mode::report;
    bool translit = false;  // the plug-in was asked for
    std::optional<std::string> output_file;
    std::optional<std::string> module_dir;
    std::vector<std::string> inputs;  // "-" is standard input; never empty
    bool list = false;
    bool verbose = false;
    progress_mode progress = progress_mode::automatic;
    size_t buffer_size = default_buffer_size;  // bytes read at a time
};

enum class action { convert, detect, check, list, help, version, usage_error };

struct command_line {
    action what = action::convert;
    settings options;
    std::string error;  // for usage_error
};

command_line parse_command_line(int argc, char **argv);

}  // namespace icvconv
