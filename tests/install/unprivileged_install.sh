#!/usr/bin/env bash
# Installs the build into a temporary prefix as an ordinary user, then runs
# the installed icvconv on a sample and builds and runs a consumer of the
# installed CMake package. As root the user is nobody (through runuser);
# otherwise the caller, who is ordinary already. Exits 77 (skipped) when the
# user cannot read the build tree.
#
#   unprivileged_install.sh BUILD_DIR CONSUMER_SOURCE GENERATOR C_COMPILER
set -euo pipefail
build=$1 consumer_source=$2 generator=$3 c_compiler=$4

as_user=()
if ((EUID == 0)); then
    as_user=(runuser -u nobody --)
fi
if ! "${as_user[@]}" test -r "$build/cmake_install.cmake"; then
    echo "skipped: the unprivileged user cannot read $build" >&2
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
mkdir "$prefix"
# CMake writes its list of installed files into the build tree.
manifest=$build/install_manifest.txt
touch "$manifest"
if ((EUID == 0)); then
    chown nobody: "$prefix" "$manifest"
fi

echo "== cmake --install --prefix $prefix (as $("${as_user[@]}" id -un))"
"${as_user[@]}" env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: the installation as an ordinary user failed" >&2
    exit 1
}
cat "$work/install.log"
# Everything went below the prefix; the plug-in's fixed path was skipped.
outside=$(grep -v "^$prefix/" "$manifest" || true)
if [[ -n $outside ]]; then
    echo "FAIL: installed outside the prefix: $outside" >&2
    exit 1
fi
grep -q "Skipping the transliteration plug-in" "$work/install.log" ||
    { echo "FAIL: no message about the skipped plug-in" >&2; exit 1; }
for f in bin/icvconv lib/johap92conv/plugins/cjkv_translit.so.1 'lib/johap92conv/modules/UCS-2LE%JOHAP92.so' \
    lib/pkgconfig/johap92conv.pc share/man/man1/icvconv.1.gz share/bash-completion/completions/icvconv; do
    [[ -e $prefix/$f ]] || { echo "FAIL: not installed: $prefix/$f" >&2; exit 1; }
done

echo "== the installed icvconv"
printf '\000\254A\000' >"$work/sample.ucs2le"
chmod 644 "$work/sample.ucs2le"
got=$("${as_user[@]}" env -u ICV_MODULE_PATH "$prefix/bin/icvconv" "$work/sample.ucs2le" | od -An -tx1 | tr -d ' \n')
[[ $got == 886141 ]] || { echo "FAIL: installed icvconv wrote $got, expected 886141" >&2; exit 1; }

echo "== a consumer of the installed package"
consumer=$prefix/consumer-build
"${as_user[@]}" cmake -S "$consumer_source" -B "$consumer" -G "$generator" \
    "-DCMAKE_C_COMPILER=$c_compiler" "-DCMAKE_PREFIX_PATH=$prefix" >/dev/null
"${as_user[@]}" cmake --build "$consumer" >/dev/null
"${as_user[@]}" "$consumer/consumer" "$prefix"
echo "== passed"
