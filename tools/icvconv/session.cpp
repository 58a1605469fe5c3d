#include "tools/icvconv/session.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/behavior_word.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/output_sink.h"
#include "tools/icvconv/progress_bar.h"
#include "tools/icvconv/stream_converter.h"
#include "tools/icvconv/verbose_report.h"

namespace icvconv {
namespace {

const char *module_dir_of(const settings &s) {
    return s.module_dir ? s.module_dir->c_str() : nullptr;
}

// The open conversion a run needs, and with -v the counter beside it.
struct conversions {
    icv::host::conversion main;
    std::optional<exact_counter> counter;
};

// The source set as the module's file names it: FROM%TO.so.
std::string source_set_of(const icv::host::module &module) {
    std::string_view file = module.file();
    file.remove_prefix(std::min(file.size(), file.rfind('/') + 1));
    return std::string(file.substr(0, file.find('%')));
}

std::optional<conversions> open_conversions(const icv::host::module &module, const settings &s) {
    conversions c;
    icv_host_error err{};
    if (s.verbose)
        c.counter = exact_counter::open(module, s.behavior, source_set_of(module), c.main, err);
    else
        c.main = module.open(static_cast<int>(s.behavior), &err);
    if (!c.main) {
        print_message(err.message);
        return std::nullopt;
    }
    return c;
}

std::unique_ptr<progress_bar> progress_for(const settings &s, const input_source &in) {
    const bool wanted = s.progress == progress_mode::on ||
                        (s.progress == progress_mode::automatic && isatty(STDERR_FILENO) &&
                         in.size() && *in.size() > automatic_progress_threshold);
    return wanted ? std::make_unique<progress_bar>(in.name(), in.size()) : nullptr;
}

std::optional<output_sink> open_output(const settings &s) {
    if (!s.output_file)
        return output_sink::standard_output();
    std::string error;
    auto sink = output_sink::replacing(*s.output_file, error);
    if (!sink)
        print_message(error);
    return sink;
}

}  // namespace

run_result convert_inputs(const settings &s) {
    icv_host_error err{};
    const auto module =
        icv::host::module::load(s.fromcode.c_str(), s.tocode.c_str(), module_dir_of(s), &err);
    if (!module) {
        print_message(err.message);
        return {exit_failure};
    }
    if (s.verbose)
        print_message(std::string("using module ") + module.file());
    auto conv = open_conversions(module, s);
    if (!conv)
        return {exit_failure};
    auto out = open_output(s);
    if (!out)
        return {exit_failure};

    stream_converter converter(conv->main, s.behavior, conv->counter ? &*conv->counter : nullptr,
                               s.buffer_size);
    conversion_counts total;
    for (const std::string &path : s.inputs) {
        std::string error;
        auto in = input_source::open(path, error);
        if (!in) {
            print_message(error);
            return {exit_failure};
        }
        const auto progress = progress_for(s, *in);
        const file_outcome outcome = converter.convert(*in, *out, progress.get());
        total.add(outcome.counts);
        if (outcome.broken_pipe)
            return {exit_failure, true};
        if (outcome.status != exit_success)
            print_message(outcome.message);
        if (s.verbose)
            print_message(verbose_line(in->name(), outcome.counts, s.tocode));
        if (outcome.status != exit_success)
            return {outcome.status};
    }
    if (!out->commit()) {
        print_message(out->error());
        return {exit_failure, out->error_number() == EPIPE};
    }
    if (s.verbose && s.inputs.size() > 1)
        print_message(verbose_line("total", total, s.tocode));
    return {exit_success};
}

exit_status list_modules(const settings &s) {
    struct listing {
        int shown = 0;
    } state;
    icv_host_error err{};
    const auto print = [](const char *from, const char *to, const char *file, void *user) {
        write_text(std::string(from) + " -> " + to + "\t" + file + "\n");
        ++static_cast<listing *>(user)->shown;
        return 0;
    };
    if (icv_host_list_modules(module_dir_of(s), print, &state, &err) < 0) {
        print_message(err.message);
        return exit_failure;
    }
    if (state.shown == 0) {
        char path[4096];
        icv_host_module_path(module_dir_of(s), path, sizeof path);
        print_message(std::string("no conversion modules found in ") + path);
        return exit_failure;
    }
    return exit_success;
}

}  // namespace icvconv
