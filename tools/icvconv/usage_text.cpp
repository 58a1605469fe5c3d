/*
 * Holds the two fixed texts a user can ask the program for, the help page and the version line, as
 * constant data with no logic. Both are views over string literals, so nothing is allocated or
 * freed and the characters last as long as the program. Including the header matters: a const
 * object at namespace scope is private to its source file unless an earlier extern declaration, as
 * there, gives it external linkage.
 */
#include "tools/icvconv/usage_text.h"

namespace icvconv {

// constinit makes the compiler reject an initializer that would need to run at startup, so other
// static initializers can read the text at any time. The raw literal opens right before "Usage",
// which avoids a blank first line, and its last newline ends the output. A closing parenthesis
// directly followed by a double quote would end the literal early; the reverse order, as in (with
// "?"), is harmless. Nothing ties this wording to the option parser, so a changed option, default
// or exit status must be edited here too. Descriptions start after 27 columns and lines stay under
// 80.
constinit const std::string_view help_text =
    R"(Usage: icvconv [-f FROM] [-t TO[//IGNORE][//TRANSLIT]] [OPTION...] [FILE...]
   or: icvconv --detect [-v] [FILE...]
   or: icvconv --check [-f FROM] [-t TO] [FILE...]
Convert text from one codeset to another, by default from the detected set
to JOHAP92 (JOHAP92 input: to the locale's set). The FILEs are converted in
order; with none, or for "-", standard input.

  -f, --from-code=NAME     codeset of the input; auto (or no -f) detects it
  -t, --to-code=NAME       codeset of the output (default JOHAP92, and the
                           locale's for JOHAP92 input); the suffix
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
      --detect             print the set of each FILE, with -v why; exit 1
                           when one is unknown
      --check              convert nothing: list what converting each FILE
                           would lose (characters the output codeset lacks,
                           illegal input) with counts and first offsets;
                           exit 1 when something would be lost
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

Without -f (or with -f auto) the start of each input tells its set:
UTF-8, Johab (JOHAP92), 16-bit text (little-endian through UCS-2LE) and ASCII
are converted; EUC-KR and CP949 are refused with the iconv command that
converts them, as is text of no set that -f auto was asked to find.

Exit status:
  0  all converted as asked
  1  input that could not be converted as asked: illegal, incomplete, or
     characters the output codeset lacks (without a choice, or with stop);
     EUC-KR or CP949 input; --detect: a set unknown; --check: a loss
  2  usage errors, files that cannot be read or written, missing modules

Examples:
  icvconv -f UTF-8 -t JOHAP92 -o letter.johap92 letter.txt
  icvconv -f JOHAP92 -t UTF-8 old.johap92 > old.txt
  icvconv --detect -v archive/*
  icvconv --check -f UTF-8 letter.txt
  icvconv -o letter.johap92 letter.ucs2le
  icvconv --illegal=hex --unmappable=hex < in.ucs2le > out.johap92
  icvconv -c -t JOHAP92//TRANSLIT notes.ucs2le notes2.ucs2le > notes.johap92
)";

// The compiler joins the three adjacent literals, so ICVCONV_VERSION must expand to a quoted
// string: "1.2" would give "icvconv (johap92conv) 1.2" and a newline. Neither include defines it,
// so the compile command has to. Keep the space before the macro, or its name is read as a literal
// suffix and never expanded.
constinit const std::string_view version_text = "icvconv (johap92conv) " ICVCONV_VERSION "\n";

}  // namespace icvconv
