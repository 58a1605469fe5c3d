/*
 * Turns argv into a command_line in two stages. The getopt_long loop finds each option in a table
 * of handlers, which record values in one shared reader; finish() then combines these with the
 * file names into settings and picks the action. Checks that involve several options, such as
 * --detect with -o, wait for finish(), so the order on the command line does not matter to them. A
 * problem does not stop the loop: its message is kept and the rest of the line is still read.
 */
#include "tools/icvconv/options.h"

#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "tools/icvconv/behavior_word.h"

namespace icvconv {
namespace {

// Codes for options without a short letter start at 256, above every char value, so they cannot
// collide with the letters in short_options.
enum long_only : int {
    opt_module_dir = 256,
    opt_illegal,
    opt_unmappable,
    opt_restore_hex,
    opt_behavior,
    opt_progress,
    opt_no_progress,
    opt_help,
    opt_version,
    opt_detect,
    opt_check,
    opt_buffer_size,  // not in --help: lets tests shrink the buffers
};

// The leading colon makes getopt_long return ':' for a missing value and '?' for an unknown
// option, so the two get different messages.
constexpr char short_options[] = ":f:t:o:clvh";

constexpr option long_options[] = {
    {"from-code", required_argument, nullptr, 'f'},
    {"to-code", required_argument, nullptr, 't'},
    {"output", required_argument, nullptr, 'o'},
    {"list", no_argument, nullptr, 'l'},
    {"verbose", no_argument, nullptr, 'v'},
    {"module-dir", required_argument, nullptr, opt_module_dir},
    {"illegal", required_argument, nullptr, opt_illegal},
    {"unmappable", required_argument, nullptr, opt_unmappable},
    {"restore-hex", required_argument, nullptr, opt_restore_hex},
    {"behavior", required_argument, nullptr, opt_behavior},
    {"progress", no_argument, nullptr, opt_progress},
    {"no-progress", no_argument, nullptr, opt_no_progress},
    {"help", no_argument, nullptr, opt_help},
    {"version", no_argument, nullptr, opt_version},
    {"detect", no_argument, nullptr, opt_detect},
    {"check", no_argument, nullptr, opt_check},
    {"buffer-size", required_argument, nullptr, opt_buffer_size},
    {nullptr, 0, nullptr, 0},
};

// The option getopt_long just refused, as the user wrote it.
std::string offending_option(char **argv) {
    if (optopt != 0)
        return std::string("-") + static_cast<char>(optopt);
    // optopt is 0 for an unknown long option. getopt_long has already stepped past it, so it sits
    // just before optind; "--foo=1" is cut to "--foo".
    const std::string_view arg = argv[optind - 1];
    return std::string(arg.substr(0, arg.find('=')));
}

// Collects what the options ask for; the first problem wins.
class reader {
  public:
    command_line result;
    behavior_choices choices;
    std::optional<std::string> from, to, out, dir;
    bool help = false, version = false;
    std::optional<action> mode;  // --detect or --check

    // The action doubles as the error flag: once it is usage_error, later messages are dropped.
    void fail(std::string message) {
        if (result.what != action::usage_error) {
            result.what = action::usage_error;
            result.error = std::move(message);
        }
    }
    // Takes what a behavior_choices call returns: a value is an error message, an empty optional
    // means the choice was accepted.
    void check(std::optional<std::string> error) {
        if (error)
            fail(std::move(*error));
    }

    // A value option given twice must say the same both times.
    void set_once(std::optional<std::string> &slot, const char *arg, std::string_view name) {
        // The comparison is exact: "-f auto -f AUTO" is refused, although finish() reads both
        // alike.
        if (slot && *slot != arg)
            fail(std::string(name) + " given twice ('" + *slot + "' and '" + arg + "')");
        slot = arg;
    }

    void choose_mode(action what) {
        if (mode && *mode != what)
            fail("--detect and --check do not go together");
        mode = what;
    }

    // automatic here means that neither option was seen yet, so repeating one is accepted and only
    // the opposite one conflicts.
    void progress(progress_mode mode) {
        settings &s = result.options;
        if (s.progress != progress_mode::automatic && s.progress != mode)
            fail("--progress conflicts with --no-progress");
        s.progress = mode;
    }

    void buffer_size(const char *arg) {
        char *end = nullptr;
        // strtoull tells overflow only through errno, which it does not clear on success.
        errno = 0;
        const unsigned long long n = std::strtoull(arg, &end, 10);
        // strtoull wraps negative numbers: "-18446744073709551615" would come back as 1, which is
        // in range, so the sign itself is refused. *end catches trailing text, as in "64k".
        if (*arg == '\0' || *end != '\0' || errno != 0 || arg[0] == '-' || n == 0 ||
            n > max_buffer_size) {
            fail("invalid buffer size '" + std::string(arg) + "' (1 to " +
                 std::to_string(max_buffer_size) + " bytes)");
            return;
        }
        result.options.buffer_size = static_cast<size_t>(n);
    }

    void finish() {
        settings &s = result.options;
        // "-f auto" asks for what no -f does, with an unknown set refused.
        if (from && strcasecmp(from->c_str(), "auto") != 0)
            s.fromcode = *from;
        // from_given and auto_asked are never both true. With -f auto or no -f, fromcode keeps its
        // default.
        s.from_given = from && strcasecmp(from->c_str(), "auto") != 0;
        s.auto_asked = from && !s.from_given;
        s.to_given = to.has_value();
        target_codeset target{s.tocode};
        if (to)
            check(parse_target(*to, target));
        s.tocode = target.codeset;
        // These requests go into the same choices as --unmappable and -c, so they must be in
        // before the word is read below.
        if (target.translit)
            check(choices.unmappable("translit", "//TRANSLIT"));
        if (target.ignore)
            check(choices.drop_all("//IGNORE"));
        s.behavior = choices.word();
        s.unmappable = choices.unmappable_choice();
        // Read from the finished word, so it does not matter which option set the bit.
        s.translit = (s.behavior & ICV_NON_ID_TRANSLITERATE) != 0;
        s.output_file = out;
        s.module_dir = dir;
        // Applied only while no error was recorded. A failure here leaves usage_error, which also
        // keeps the --list block below from running.
        if (mode && result.what == action::convert) {
            if (s.list)
                fail("-l/--list does not go with --detect or --check");
            else if (*mode == action::detect && (from || to || out))
                fail("--detect takes no -f, -t or -o: it names the set of each file");
            else if (*mode == action::check && out)
                fail("--check writes no text: it takes no -o");
            else
                result.what = *mode;
        }
        if (s.list && result.what == action::convert) {
            if (!s.inputs.empty() || out)
                fail("-l/--list takes no files and no -o");
            else
                result.what = action::list;
        }
        // Must follow the --list check, which needs to see whether the user named files.
        if (s.inputs.empty())
            s.inputs.push_back("-");
        // Comes last so that --help and --version win even over a usage error; with both given,
        // help wins.
        if (help || version)
            result.what = help ? action::help : action::version;
    }
};

std::string spelled(const char *option, const char *arg) {
    return std::string(option) + arg;
}

struct option_handler {
    int code;
    void (*handle)(reader &r, const char *arg);
};

// Each option needs an entry here under the code getopt_long returns for it, or it is reported as
// unknown. '?' has none, which is how refused options reach that message.
constexpr option_handler handlers[] = {
    {'f', [](reader &r, const char *arg) { r.set_once(r.from, arg, "-f"); }},
    {'t', [](reader &r, const char *arg) { r.set_once(r.to, arg, "-t"); }},
    {'o',
     [](reader &r, const char *arg) {
         if (*arg == '\0')
             r.fail("-o needs a file name, not an empty one");
         r.set_once(r.out, arg, "-o");
     }},
    {'c', [](reader &r, const char *) { r.check(r.choices.drop_all("-c")); }},
    {'l', [](reader &r, const char *) { r.result.options.list = true; }},
    {'v', [](reader &r, const char *) { r.result.options.verbose = true; }},
    {opt_module_dir, [](reader &r, const char *arg) { r.set_once(r.dir, arg, "--module-dir"); }},
    {opt_illegal,
     [](reader &r, const char *arg) {
         r.check(r.choices.illegal(arg, spelled("--illegal=", arg)));
     }},
    {opt_unmappable,
     [](reader &r, const char *arg) {
         r.check(r.choices.unmappable(arg, spelled("--unmappable=", arg)));
     }},
    {opt_restore_hex,
     [](reader &r, const char *arg) {
         r.check(r.choices.restore_hex(arg, spelled("--restore-hex=", arg)));
     }},
    {opt_behavior,
     [](reader &r, const char *arg) {
         r.check(r.choices.raw_word(arg, spelled("--behavior=", arg)));
     }},
    {opt_progress, [](reader &r, const char *) { r.progress(progress_mode::on); }},
    {opt_no_progress, [](reader &r, const char *) { r.progress(progress_mode::off); }},
    {opt_help, [](reader &r, const char *) { r.help = true; }},
    {'h', [](reader &r, const char *) { r.help = true; }},
    {opt_version, [](reader &r, const char *) { r.version = true; }},
    {opt_detect, [](reader &r, const char *) { r.choose_mode(action::detect); }},
    {opt_check, [](reader &r, const char *) { r.choose_mode(action::check); }},
    {opt_buffer_size, [](reader &r, const char *arg) { r.buffer_size(arg); }},
};

}  // namespace

command_line parse_command_line(int argc, char **argv) {
    reader r;
    // getopt keeps its state in globals: opterr = 0 silences its own messages, and optind = 1
    // starts from the first argument even if an earlier scan moved it.
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        if (c == ':') {
            r.fail("option " + offending_option(argv) + " needs a value");
            continue;
        }
        const auto handler = std::find_if(std::begin(handlers), std::end(handlers),
                                          [c](const option_handler &h) { return h.code == c; });
        if (handler == std::end(handlers))
            r.fail("unknown option " + offending_option(argv));
        else
            handler->handle(r, optarg);
    }
    // What is left from optind on are the file names. They must be in before finish(), which
    // checks them and fills in "-" when there are none.
    for (int i = optind; i < argc; ++i)
        r.result.options.inputs.emplace_back(argv[i]);
    r.finish();
    return r.result;
}

}  // namespace icvconv
