#include "tools/icvconv/usage_text.h"

namespace icvconv {

constinit const std::string_view help_text =
    R"(Usage: icvconv [-f FROM] [-t TO[//IGNORE][//TRANSLIT]] [OPTION...] [FILE...]
Convert text from one codeset to another, by default from UCS-2LE to JOHAP92.
The FILEs are converted in order; with none, or for "-", standard input.

  -f, --from-code=NAME     codeset of the input (default UCS-2LE)
  -t, --to-code=NAME       codeset of the output (default JOHAP92); the suffix
                           //IGNORE works as -c, //TRANSLIT transliterates
                           characters the output codeset lacks
  -o, --output=FILE        write to FILE; it is replaced only when the whole
                           conversion succeeds, and left as it was otherwise
  -c                       drop illegal input and characters the output
                           codeset lacks
      --illegal=POLICY     illegal input: stop (default), discard,
                           replace (with "?"), hex (as IL--XX per byte)
      --unmappable=POLICY  characters the output codeset lacks: replace (with
                           "?"), discard, hex (as NI--XX per byte), translit,
                           stop; without a choice they are written as "?",
                           reported, and the exit status is 1
      --restore-hex=KIND   turn hex strings in the input back into the bytes
                           they stand for: illegal (IL--XX), non-id (NI--XX),
                           both
      --behavior=WORD      give the module's behavior word as a number
                           (for example 0x2400); replaces the options above
  -l, --list               list the conversions found and their module files
      --module-dir=DIRS    look for modules in DIRS (colon-separated) instead
                           of $ICV_MODULE_PATH or the built-in folder
  -v, --verbose            report bytes read and written and characters
                           replaced, dropped or handled
      --progress           show a progress bar on standard error
      --no-progress        never show it (it shows by itself for files over
                           64 MiB when standard error is a terminal)
  -h, --help               show this help and exit
      --version            show the version and exit

Without -f, a byte-order mark chooses the input's set (FF FE: UCS-2LE,
FE FF: UTF-16BE, EF BB BF: UTF-8), and UTF-8 text is refused.

Exit status:
  0  all converted as asked
  1  input that could not be converted as asked: illegal, incomplete, or
     characters the output codeset lacks (without a choice, or with stop)
  2  usage errors, files that cannot be read or written, missing modules

Examples:
  icvconv -f UTF-8 -t JOHAP92 -o letter.johap92 letter.txt
  icvconv -f JOHAP92 -t UTF-8 old.johap92 > old.txt
  icvconv -o letter.johap92 letter.ucs2le
  icvconv --illegal=hex --unmappable=hex < in.ucs2le > out.johap92
  icvconv -c -t JOHAP92//TRANSLIT notes.ucs2le notes2.ucs2le > notes.johap92
)";

constinit const std::string_view version_text = "icvconv (johap92conv) " ICVCONV_VERSION "\n";

}  // namespace icvconv
