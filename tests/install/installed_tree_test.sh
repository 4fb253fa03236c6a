#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and runs what was installed: the calculator
# answers, the desktop entry and the AppStream metadata pass their validators, both manual
# pages render without a warning, the pages and the metadata carry the program's version, the
# README is in the documentation folder, the calculator's component holds it alone, and a
# hardened build's programs carry their hardening.
# Usage: installed_tree_test.sh BUILD_DIR [hardened|plain]
set -euo pipefail
build=$1
hardening=${2:-plain}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=/usr
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >/dev/null
tree=$root$prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for program in valdron valdron-calc; do
  [ -x "$tree/bin/$program" ] || fail "$program is not installed in bin/"
done
answer=$("$tree/bin/valdron-calc" --format json "CuSO4*5H2O")
[ "$(jq -r .mol_mass_text <<<"$answer")" = 249.69 ] || fail "installed valdron-calc: $answer"
version=$("$tree/bin/valdron-calc" --version)
[[ $version =~ ^valdron-calc\ ([0-9.]+)$ ]] || fail "--version: $version"
version=${BASH_REMATCH[1]}

if [ "$hardening" = hardened ]; then
  for program in valdron valdron-calc; do
    binary=$tree/bin/$program
    # Read whole first: grep -q leaves a pipe early, which pipefail would count as a failure.
    dynamic=$(readelf -d "$binary")
    segments=$(readelf -lW "$binary")
    symbols=$(nm -D "$binary")
    grep -q BIND_NOW <<<"$dynamic" || fail "$program binds its symbols lazily"
    grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
    grep -q __stack_chk_fail <<<"$symbols" || fail "$program has no stack protection"
    # __stack_chk_fail is not one: its name goes on after "_chk".
    grep -q '_chk@' <<<"$symbols" || fail "$program calls no fortified function"
  done
fi

desktop-file-validate "$tree/share/applications/org.valdron.Valdron.desktop" ||
  fail "desktop entry"
metainfo=$tree/share/metainfo/org.valdron.Valdron.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "AppStream metadata"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metadata"
for size in 16 24 32 48 64 128; do
  icon=$tree/share/icons/hicolor/${size}x${size}/apps/valdron.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file "$icon")"
done
for page in valdron valdron-calc; do
  manpage=$tree/share/man/man1/$page.1.gz
  [ -f "$manpage" ] || fail "no manual page $page"
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$manpage" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  rendered=$(LC_ALL=C MANWIDTH=80 man -l "$manpage" 2>/dev/null)
  grep -q "^NAME" <<<"$rendered" || fail "man $page renders empty"
  title=$(zcat "$manpage" | sed -n 1p)
  grep -qF "\"VALDRON $version\"" <<<"$title" || fail "man $page is not of $version"
done
[ -f "$tree/share/doc/valdron/README.md" ] || fail "no README in share/doc/valdron/"

# The calculator's own component, as its package holds it: the program and its manual page.
calculator=$root/calculator
DESTDIR=$calculator cmake --install "$build" --prefix "$prefix" --component calculator >/dev/null
held=$(cd "$calculator$prefix" && find . -type f | sort | tr '\n' ' ')
[ "$held" = "./bin/valdron-calc ./share/man/man1/valdron-calc.1.gz " ] ||
  fail "the calculator component holds: $held"
echo "installed tree holds both programs, their entry, icons, metadata, manual pages and README"
