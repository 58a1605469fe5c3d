#include "tools/icvconv/default_sets.h"

#include <langinfo.h>
#include <strings.h>

namespace icvconv {
namespace {

// The character set of the locale main() set up, as nl_langinfo names it
// ("UTF-8", "ANSI_X3.4-1968" in the C locale).
std::string locale_codeset() {
    const char *codeset = nl_langinfo(CODESET);
    return codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968";
}

// What a message adds after a set the user did not give.
struct origin_note {
    set_origin origin;
    const char *note;
};

constexpr origin_note origin_notes[] = {
    {set_origin::detected, " is what the input was detected as: name its set with -f"},
    {set_origin::default_source,
     " is the default input set when no set is detected: choose one with -f"},
    {set_origin::default_target, " is the default output set: choose another with -t"},
    {set_origin::locale,
     " is the locale's character set, the default output for JOHAP92 input: choose another "
     "with -t (for example -t UTF-8)"},
};

std::string note_for(const chosen_set &c) {
    for (const origin_note &n : origin_notes)
        if (n.origin == c.origin)
            return c.set + n.note;
    return {};
}

}  // namespace

chosen_set target_for(const settings &s, const std::string &from) {
    if (s.to_given)
        return {s.tocode, set_origin::given};
    if (strcasecmp(from.c_str(), "JOHAP92") == 0)
        return {locale_codeset(), set_origin::locale};
    return {s.tocode, set_origin::default_target};
}

std::string default_note(const chosen_set &from, const chosen_set &to) {
    std::string note;
    for (const chosen_set *c : {&from, &to}) {
        const std::string n = note_for(*c);
        if (!n.empty())
            note += "; " + n;
    }
    return note;
}

}  // namespace icvconv
