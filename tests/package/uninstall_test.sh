#!/usr/bin/env bash
# `cmake --install` of the package's release build into a scratch prefix puts the programs, their
# manual pages and the unit in place, and `cmake --build ... --target uninstall` takes every file
# of it away again, with the project's own directories, and leaves the shared ones.
set -euo pipefail
build=$1/build
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/rotaplan bin/dosbat share/man/man1/rotaplan.1.gz share/bootbatch/dos/ROTAPLAN.COM \
            lib/systemd/system/bootbatch.service share/doc/bootbatch/examples/ROTAPLAN.DAT; do
  [ -f "$prefix/$file" ] || fail "cmake --install did not install $file"
done
echo "installed $(wc -l <"$build/install_manifest.txt") files under $prefix"
cmake --build "$build" --target uninstall >/dev/null
left=$(find "$prefix" -not -type d)
[ -z "$left" ] || fail "uninstall left: $left"
for directory in share/bootbatch share/doc/bootbatch; do
  [ ! -e "$prefix/$directory" ] || fail "uninstall left the directory $directory"
done
[ -d "$prefix/bin" ] || fail "uninstall removed bin/, which is not the project's own"
[ ! -e "$build/install_manifest.txt" ] || fail "the manifest of a removed install stays"
[ "$failures" -eq 0 ] && echo "uninstall removed every file cmake --install put in place"
exit $((failures > 0))
