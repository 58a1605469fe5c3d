/*
 * Runs a conversion from settings to exit status: for each input it settles the source set, takes
 * the pipeline for that pair of sets and converts into one output shared by all inputs, which is
 * committed at the end. Pipelines are opened when first needed and kept for the run, so inputs
 * with the same sets share a module and converter. When the source set is not given, regular files
 * are checked before the output is opened. A return before the commit drops a temporary output
 * file through the sink's destructor. Listing the modules is a separate path that shares only the
 * module folder and the plug-in path.
 */
#include "tools/icvconv/session.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "johap92conv/icv_host.hpp"
#include "tools/icvconv/behavior_word.h"
#include "tools/icvconv/default_sets.h"
#include "tools/icvconv/diagnostics.h"
#include "tools/icvconv/input_guess.h"
#include "tools/icvconv/input_source.h"
#include "tools/icvconv/output_sink.h"
#include "tools/icvconv/progress_bar.h"
#include "tools/icvconv/stream_converter.h"
#include "tools/icvconv/translit_probe.h"
#include "tools/icvconv/verbose_report.h"

namespace icvconv {
namespace {

// Where modules look for the plug-in (a build setting).
constexpr const char *translit_plugin_path = ICV_TRANSLIT_PLUGIN_PATH;

// Null when no folder was given. Otherwise the pointer belongs to `s` and is valid only as long as
// that string is.
const char *module_dir_of(const settings &s) {
    return s.module_dir ? s.module_dir->c_str() : nullptr;
}

// A pair's part of the file name FROM%TO.so, as the module's file names it.
std::string set_of(const icv::host::module &module, bool target) {
    std::string_view file = module.file();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so nothing is cut. "/m/A%B.so"
    // becomes "A%B.so", which gives "A" as the source and "B" as the target.
    file.remove_prefix(std::min(file.size(), file.rfind('/') + 1));
    // Without a '%' the separator is taken to be at the end: the whole name is the source and the
    // target is empty.
    const size_t sep = std::min(file.find('%'), file.size());
    if (!target)
        return std::string(file.substr(0, sep));
    file.remove_prefix(std::min(file.size(), sep + 1));
    return std::string(file.substr(0, file.rfind('.')));
}

// Everything the conversion of inputs in one source set needs.
struct pipeline {
    // Member order matters, since destruction runs in reverse: the converter goes before the
    // counter and shadow it was given pointers to, and the module goes last.
    icv::host::module module;
    icv::host::conversion main;
    std::optional<exact_counter> counter;     // -v only
    std::optional<shadow_conversion> shadow;  // where counts are told
    std::unique_ptr<stream_converter> converter;
    unmappable_mode unmappable = unmappable_mode::report;  // what the run does about "?"
};

// The sets that exist, for a name that does not.
std::string known_sets_hint(const settings &s, const std::string &from, const std::string &to) {
    std::set<std::string> sets;
    const auto collect = [](const char *f, const char *t, const char *, void *user) {
        static_cast<std::set<std::string> *>(user)->insert({f, t});
        return 0;
    };
    icv_host_list_modules(s.module_dir ? s.module_dir->c_str() : nullptr, collect, &sets, nullptr);
    if (sets.empty())
        return {};
    std::string unknown;
    for (const std::string &name : {from, to}) {
        const bool known = std::any_of(sets.begin(), sets.end(), [&](const std::string &k) {
            return strcasecmp(k.c_str(), name.c_str()) == 0;
        });
        // No break: when both names are unknown, the target is the one reported, as it is checked
        // last.
        if (!known)
            unknown = name;
    }
    // Both sets exist and only the pair is missing, so a list of sets would not help.
    if (unknown.empty())
        return {};
    std::string list;
    for (const std::string &name : sets)
        list += (list.empty() ? "" : ", ") + name;
    return "; there is no set " + unknown + ", the sets are " + list +
           " (JOHAP92 is KS X 1001:1992 Johab; see icvconv -l)";
}

// Transliteration was asked for and the module writes "?" instead: said
// once, and from then on such characters are reported like any other "?".
void say_transliteration_unavailable(const icv::host::module &module) {
    // Tells apart the two reasons for the same effect: a plug-in that cannot be read, and a module
    // that does not use it.
    if (access(translit_plugin_path, R_OK) != 0)
        print_message(std::string("the transliteration plug-in ") + translit_plugin_path +
                      " is not installed: characters the target set lacks are written as \"?\"");
    else
        print_message(std::string("the module ") + module.file() +
                      " does not load the transliteration plug-in: characters the target set "
                      "lacks are written as \"?\"");
}

std::unique_ptr<pipeline> open_pipeline(const settings &s, const chosen_set &from,
                                        const chosen_set &to) {
    // On the heap, so that the addresses of its members, which the converter receives below, stay
    // the same when the pointer is handed on.
    auto p = std::make_unique<pipeline>();
    icv_host_error err{};
    p->module = icv::host::module::load(from.set.c_str(), to.set.c_str(), module_dir_of(s), &err);
    if (!p->module) {
        // Only ENOENT gets the list of sets and the note on defaults; for other errors the
        // module's message stands alone.
        print_message(err.message + (err.code == ENOENT ? known_sets_hint(s, from.set, to.set) +
                                                              default_note(from, to)
                                                        : ""));
        return nullptr;
    }
    if (s.verbose)
        print_message(std::string("using module ") + p->module.file());
    converter_setup setup;
    setup.word = s.behavior;
    // The set names come from the file of the loaded module, not from what the user typed, so
    // later messages use the module's spelling.
    setup.source_set = set_of(p->module, false);
    setup.target_set = set_of(p->module, true);
    setup.unmappable = s.unmappable;
    if (s.translit && !module_transliterates(p->module, setup.source_set)) {
        say_transliteration_unavailable(p->module);
        // Back to the default policy: convert_inputs then reports the "?" written and ends with
        // exit_conversion_error.
        setup.unmappable = unmappable_mode::report;
    }
    p->unmappable = setup.unmappable;
    setup.read_size = s.buffer_size;
    // With -v the counter opens p->main itself, so the check below covers both branches.
    if (s.verbose)
        p->counter = exact_counter::open(p->module, s.behavior, setup.source_set, p->main, err);
    else
        p->main = p->module.open(static_cast<int>(s.behavior), &err);
    if (!p->main) {
        print_message(err.message);
        return nullptr;
    }
    // With a counter the word comes from it and not from the settings, so that the shadow is
    // opened with the word of the actual run.
    const uint32_t run_word = p->counter ? p->counter->run_word() : s.behavior;
    // Left out only when the user chose what happens to unmappable characters and did not ask for
    // -v. The test reads setup.unmappable, not the settings, so a run that lost its
    // transliteration above still gets a shadow.
    if (s.verbose || setup.unmappable != unmappable_mode::chosen)
        p->shadow.emplace(p->module.open(static_cast<int>(run_word)));
    setup.counter = p->counter ? &*p->counter : nullptr;
    setup.shadow = p->shadow ? &*p->shadow : nullptr;
    p->converter = std::make_unique<stream_converter>(p->main, std::move(setup));
    return p;
}

// "5 characters have no JOHAP92 character and were written as "?", the
// first U+00E9 at byte offset 6; ...": the default policy, said once per input.
std::string unmappable_report(const std::string &name, const file_outcome &o,
                              const std::string &target, const std::string &default_said) {
    const uint64_t n = o.counts.non_identical;
    std::string line = name + ": " + (o.counts.non_identical_exact ? "" : "at least ") +
                       std::to_string(n) +
                       (n == 1 ? " character has no " : " characters have no ") + target +
                       " character and " + (n == 1 ? "was" : "were") + " written as \"?\"";
    // A single character is described after a colon; of several, only the first is described.
    if (o.first_unmappable)
        line += std::string(n == 1 ? ": " : ", the first ") + o.first_unmappable->what +
                " at byte offset " + std::to_string(o.first_unmappable->offset);
    return line + "; choose --unmappable=... or -c" + default_said;
}

// Null means no progress line. --progress shows one even without a terminal or a known size; the
// automatic mode needs both and more than 64 MiB, so a file of exactly 67108864 bytes gets none.
std::unique_ptr<progress_bar> progress_for(const settings &s, const input_source &in) {
    const bool wanted = s.progress == progress_mode::on ||
                        (s.progress == progress_mode::automatic && isatty(STDERR_FILENO) &&
                         in.size() && *in.size() > automatic_progress_threshold);
    return wanted ? std::make_unique<progress_bar>(in.name(), in.size()) : nullptr;
}

std::optional<output_sink> open_output(const settings &s) {
    std::string error;
    auto sink = s.output_file ? output_sink::replacing(*s.output_file, error)
                              : output_sink::standard_output(error);
    if (!sink)
        print_message(error);
    return sink;
}

}  // namespace

namespace {

// The pipelines of a run, one per pair of sets, opened when first needed.
class pipelines {
  public:
    explicit pipelines(const settings &s) : s_(s) {}

    pipeline *for_sets(const chosen_set &from, const chosen_set &to) {
        // The key holds the names as asked for, so two spellings of one set open two pipelines. A
        // failed open leaves a null entry, and asking again would try again.
        auto &p = open_[{from.set, to.set}];
        if (!p)
            p = open_pipeline(s_, from, to);
        return p.get();
    }

  private:
    // Only a reference: the settings must outlive this object.
    const settings &s_;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<pipeline>> open_;
};

}  // namespace

// `status` is written only when nothing is returned: exit_failure for an input that cannot be
// read, exit_conversion_error for one that is refused. refusal_among_files depends on that
// difference.
std::optional<chosen_set> source_set_for(const settings &s, input_source &in, exit_status &status) {
    if (s.from_given)
        return chosen_set{s.fromcode, set_origin::given};
    std::string error;
    // Peeked and not consumed, because convert_inputs goes on to convert the same source and needs
    // these bytes too.
    const auto start = in.peek(guess_look_ahead, error);
    if (!start) {
        print_message(error);
        status = exit_failure;
        return std::nullopt;
    }
    const guessed_source guess = guess_source_set(*start, s.auto_asked, s.tocode, in.name());
    if (!guess.refusal.empty()) {
        print_message(in.name() + ": " + guess.refusal);
        status = exit_conversion_error;
        return std::nullopt;
    }
    if (s.verbose && !guess.reason.empty())
        print_message(in.name() + ": " + guess.reason);
    return chosen_set{guess.set,
                      guess.by_default ? set_origin::default_source : set_origin::detected};
}

namespace {}  // namespace

namespace {

// Without -f, an input that is not converted (EUC-KR, say) stops the run
// before anything is written: the named regular files are looked at first.
// Pipes, devices and standard input cannot be read twice and are looked at
// in their turn; files that cannot be read are reported there.
std::optional<exit_status> refusal_among_files(const settings &s) {
    // The main loop calls source_set_for again for the same files, so with verbose left on the
    // reason for each guess would be printed twice.
    settings quiet = s;
    quiet.verbose = false;
    for (const std::string &path : s.inputs) {
        // Not even opened otherwise: opening a FIFO waits for its writer.
        std::error_code ec;
        // With `ec` a path that cannot be examined gives false instead of an exception, and is
        // left to the main loop.
        if (path == "-" || !std::filesystem::is_regular_file(path, ec))
            continue;
        std::string error;
        // The error text is not printed here: the main loop opens the file again and reports it.
        auto in = input_source::open(path, error);
        exit_status status = exit_success;
        if (in && !source_set_for(quiet, *in, status) && status == exit_conversion_error)
            return status;
    }
    return std::nullopt;
}

}  // namespace

run_result convert_inputs(const settings &s) {
    if (!s.from_given)
        if (const auto refused = refusal_among_files(s))
            return {*refused};
    pipelines all(s);
    // Without -f the first input decides; with it, a missing module is
    // found before anything is opened.
    const chosen_set given_from{s.fromcode, set_origin::given};
    // The pipeline stays in `all`, so the loop below finds it there for the same pair.
    if (s.from_given && all.for_sets(given_from, target_for(s, s.fromcode)) == nullptr)
        return {exit_failure};
    auto out = open_output(s);
    if (!out)
        return {exit_failure};
    // With -o any failure leaves the target as it was; to standard output,
    // an input that cannot be read is skipped and the others converted.
    const bool skip_unreadable = !s.output_file;
    exit_status status = exit_success;
    conversion_counts total;
    std::string target_set = s.tocode;
    for (const std::string &path : s.inputs) {
        std::string error;
        auto in = input_source::open(path, error);
        if (!in) {
            print_message(error);
            if (!skip_unreadable)
                return {exit_failure};
            status = exit_failure;
            continue;
        }
        exit_status guess_status = exit_success;
        const auto from = source_set_for(s, *in, guess_status);
        // Unlike a failed open, this ends the run even when writing to standard output.
        if (!from)
            return {guess_status};
        // Chosen for each input, because the target can depend on the source: without -t, JOHAP92
        // input is written in the locale's set.
        const chosen_set to = target_for(s, from->set);
        pipeline *p = all.for_sets(*from, to);
        if (p == nullptr)
            return {exit_failure};
        target_set = set_of(p->module, true);
        const auto progress = progress_for(s, *in);
        const file_outcome outcome = p->converter->convert(*in, *out, progress.get());
        total.add(outcome.counts);
        // Nothing is printed for a broken pipe; the second member tells the caller about it.
        if (outcome.broken_pipe)
            return {exit_failure, true};
        if (outcome.status != exit_success)
            print_message(outcome.message);
        if (s.verbose)
            print_message(verbose_line(in->name(), outcome.counts, target_set));
        // Comes after the verbose line, so the counts are shown for a failed input too.
        if (outcome.status != exit_success)
            return {outcome.status};
        if (p->unmappable == unmappable_mode::report && outcome.counts.non_identical != 0) {
            // The target named is a default when -t was not given.
            print_message(unmappable_report(in->name(), outcome, target_set,
                                            default_note({{}, set_origin::given}, to)));
            // Not a reason to stop: the remaining inputs are converted and the output is still
            // committed. std::max compares the enum values, so their order in exit_status decides
            // which status wins.
            status = std::max(status, exit_conversion_error);
        }
    }
    // For standard output there is nothing left to do and this succeeds. For a replaced file it is
    // the step that puts the new text in place, and on failure the old file stays.
    if (!out->commit()) {
        print_message(out->error());
        return {exit_failure, out->error_number() == EPIPE};
    }
    // The total covers only inputs that reached the converter and is labelled with the target set
    // of the last one.
    if (s.verbose && s.inputs.size() > 1)
        print_message(verbose_line("total", total, target_set));
    return {status};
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
    // A negative result is a failed listing; a listing that worked but found no module is handled
    // separately below.
    if (icv_host_list_modules(module_dir_of(s), print, &state, &err) < 0) {
        print_message(err.message);
        return exit_failure;
    }
    if (state.shown == 0) {
        char path[4096];
        // Asks for the folder actually searched, so that the message can name it even without
        // --module-dir.
        icv_host_module_path(module_dir_of(s), path, sizeof path);
        print_message(std::string("no conversion modules found in ") + path);
        return exit_failure;
    }
    // The same test as in say_transliteration_unavailable. A missing plug-in is only mentioned and
    // does not change the exit status.
    const bool present = access(translit_plugin_path, R_OK) == 0;
    write_text(std::string("transliteration plug-in: ") + translit_plugin_path +
               (present ? " (present)\n" : " (not installed)\n"));
    return exit_success;
}

}  // namespace icvconv
