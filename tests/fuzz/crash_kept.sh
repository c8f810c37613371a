#!/usr/bin/env bash
# A broken promise must be reported and kept: the promise fuzzer is run as the suite runs every
# fuzzer, on a seed that breaks its promise; the run must fail, name the promise, and leave the
# crashing input where the report says.
#   crash_kept.sh PROMISE_FUZZER
set -uo pipefail
fuzzer=$1
here=$(dirname "$0")
work=$(mktemp -d "${TMPDIR:-/tmp}/crashkept_XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/kept"
printf 'BROKEN promise' >"$work/corpus/seed"
FUZZ_KEEP_CRASHES=$work/kept "$here/run_fuzzer.sh" "$fuzzer" "$work/corpus" 100 >"$work/out" 2>&1
status=$?
fail() { echo "$1"; cat "$work/out"; exit 1; }
[ "$status" -ne 0 ] || fail "the run ended with 0 on a broken promise"
grep -q 'broken promise: an input begins with BROKEN' "$work/out" || fail "the promise is not named"
grep -q 'deadly signal' "$work/out" || fail "libFuzzer did not report the abort"
kept=("$work"/kept/*crash-*)
[ -e "${kept[0]}" ] || fail "no crash file kept"
[ "$(head -c 6 "${kept[0]}")" = BROKEN ] || fail "the crash file is not the crashing input"
echo "crash file kept: $(basename "${kept[0]}")"
