#!/usr/bin/env bash
# The bash completion of icvconv, as bash-completion runs it: options, their
# values, and the codeset names that `icvconv -l` lists.
#
#   completion_test.sh COMPLETION_SCRIPT ICVCONV_DIR
set -uo pipefail
framework=/usr/share/bash-completion/bash_completion
if [[ ! -r $framework ]]; then
    echo "skipped: bash-completion is not installed ($framework)" >&2
    exit 77
fi
source "$framework"
source "$1"
PATH=$2:$PATH
# compopt works only inside a completion that bash itself runs.
compopt() { :; }

failures=0
# complete LINE: the words offered for the last word of LINE.
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    COMP_WORDS=()
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _icvconv icvconv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local line=$1 want=$2 got
    got=$(complete_line "$line" | tr '\n' ' ')
    if [[ " $got" != *" $want "* ]]; then
        echo "FAIL: completing \"$line\" offers [$got], not $want" >&2
        failures=$((failures + 1))
    fi
}
refuse() {
    local line=$1 unwanted=$2 got
    got=$(complete_line "$line" | tr '\n' ' ')
    if [[ " $got" == *" $unwanted "* ]]; then
        echo "FAIL: completing \"$line\" offers $unwanted: [$got]" >&2
        failures=$((failures + 1))
    fi
}

expect "icvconv --ver" --version
expect "icvconv --unm" --unmappable=
expect "icvconv -f " UCS-2LE
expect "icvconv -f " JOHAP92
expect "icvconv -t JOH" JOHAP92
expect "icvconv -t JOH" JOHAP92//TRANSLIT
expect "icvconv -t " UCS-2LE
expect "icvconv --illegal " hex
expect "icvconv --unmappable " translit
expect "icvconv --restore-hex " non-id
# Codeset names come from the module folder named on the line.
refuse "icvconv --module-dir /nonexistent -f " UCS-2LE
# Only set names: not the words of the plug-in's line.
refuse "icvconv -f " transliteration
refuse "icvconv -t " plug-in:

# A module folder anyone could fill: a file name that is shell syntax is
# neither run nor offered, and the real sets beside it still are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/modules" "$scratch/cwd"
: >"$scratch/modules/x\$(touch\${IFS}PWNED)%JOHAP92.so"
: >"$scratch/modules/JOHAP92%y\`touch\${IFS}PWNED\`.so"
cp "$(icvconv -l | sed -n 's/^UCS-2LE -> JOHAP92\t//p')" "$scratch/modules/"
cd "$scratch/cwd" || exit 1
hostile="icvconv --module-dir $scratch/modules"
for line in "$hostile -f " "$hostile -f x" "$hostile -t " "$hostile -t y"; do
    got=$(complete_line "$line" | tr '\n' ' ')
    if [[ $got == *touch* ]]; then
        echo "FAIL: completing \"$line\" offers a file name that is shell syntax: [$got]" >&2
        failures=$((failures + 1))
    fi
done
expect "$hostile -f " UCS-2LE
expect "$hostile -t " JOHAP92//IGNORE
if [[ -e PWNED ]]; then
    echo "FAIL: completing ran a command named in a module file name" >&2
    failures=$((failures + 1))
fi
((failures == 0)) && echo "all completions as expected"
exit $((failures != 0))
