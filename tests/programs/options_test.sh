#!/usr/bin/env bash
# --help and --version of every host program: each prints its text to standard output, nothing
# on standard error, exits 0, and touches nothing: the directory it runs in stays empty.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir "$work/run"
for program in "$@"; do
  name=$(basename "$program")
  for option in --help --version; do
    rc=0
    (cd "$work/run" && "$program" "$option" >"$work/out" 2>"$work/err" </dev/null) || rc=$?
    [ "$rc" -eq 0 ] || fail "$name $option: exit code $rc"
    [ -s "$work/err" ] && fail "$name $option: wrote to standard error: $(cat "$work/err")"
    [ -z "$(ls -A "$work/run")" ] || fail "$name $option: left $(ls -A "$work/run")"
    rm -rf "${work:?}/run/"* "$work/run/".[!.]* 2>/dev/null || true
    case $option in
      --help) grep -q "^Usage: $name" "$work/out" || fail "$name --help: no usage line: $(head -1 "$work/out")"
              grep -q "man $name" "$work/out" || fail "$name --help: does not name its manual" ;;
      --version) grep -qx "$name (bootbatch) [0-9][0-9.]*" "$work/out" ||
                   fail "$name --version: $(cat "$work/out")" ;;
    esac
  done
done
[ "$failures" -eq 0 ] && echo "every program answered --help and --version and touched nothing"
exit $((failures > 0))
