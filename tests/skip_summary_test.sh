#!/usr/bin/env bash
# tests/skip-summary on a small JUnit file: each reason once with its count,
# folders left out so that alike reasons meet, script skips and skips
# without a reason counted too, passed tests not at all; nothing for a run
# without skips.
#   skip_summary_test.sh SKIP_SUMMARY
set -euo pipefail
summary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gtest_skip() { # name file message
    cat <<XML
	<testcase name="$1" classname="$1" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>Running main() from gtest_main.cc
[ RUN      ] $1
$2:36: Skipped
$3
[  SKIPPED ] $1 (1 ms)
</system-out>
	</testcase>
XML
}
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuite name="(empty)" tests="6" skipped="5">'
    gtest_skip Lanes.Wide /src/tests/fastpath/lane_test.cpp "the processor lacks AVX-512"
    gtest_skip Replay_a.Regressions /src/tests/replay_test.cpp "no regression inputs in /src/fuzz/regressions/a"
    gtest_skip Replay_b.Regressions /src/tests/replay_test.cpp "no regression inputs in /src/fuzz/regressions/b"
    cat <<'XML'
	<testcase name="Passes" classname="Passes" time="0.1" status="run">
		<system-out>skipped: not really
</system-out>
	</testcase>
	<testcase name="install.completion" classname="install.completion" time="0.1" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>skipped: bash-completion is not installed (&quot;/usr/share/bash-completion&quot;)
</system-out>
	</testcase>
	<testcase name="Quiet" classname="Quiet" time="0.1" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out></system-out>
	</testcase>
</testsuite>
XML
} >"$work/junit.xml"
expected='== 5 tests skipped: the processor lacks AVX-512 (1); no regression inputs in <folder> (2); bash-completion is not installed ("<folder>") (1); no reason given (1)'
got=$("$summary" "$work/junit.xml")
if [[ $got != "$expected" ]]; then
    printf 'FAIL: got\n  %s\nexpected\n  %s\n' "$got" "$expected" >&2
    exit 1
fi

sed -e '/<skipped/d' "$work/junit.xml" >"$work/none.xml"
got=$("$summary" "$work/none.xml")
[[ -z $got ]] || { echo "FAIL: without skips it said: $got" >&2; exit 1; }
echo "passed"
