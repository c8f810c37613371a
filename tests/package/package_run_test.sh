#!/usr/bin/env bash
# The scheduler of the unpacked package, run on the installed example on the date of the worked
# example, writes its jobs and the new data file, and its interpreter copies that over the old.
set -euo pipefail
dir=$1
expected=$2
root=$dir/root
failures=0
fake_clock=$(realpath "$(dirname "$0")/../fake_clock.sh")
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/usr/share/doc/bootbatch/examples/ROTAPLAN.DAT" "$work/"
rc=0
(cd "$work" && env -u COMSPEC DOSHOST_FAST_CLOCK=1 DOSHOST_SOUND=off "$fake_clock" '1995-01-10 09:00:00' \
   "$root/usr/bin/rotaplan" </dev/null >stdout 2>stderr) || rc=$?
[ "$rc" -eq 0 ] || fail "the installed scheduler ended with exit code $rc"
cmp "$expected/ROTAPLAN.BAT" "$work/ROTAPLAN.BAT" || fail "ROTAPLAN.BAT differs from the worked example"
cmp "$expected/ROTAPLAN.DAT" "$work/ROTAPLAN.TMP" || fail "ROTAPLAN.TMP differs from the worked example"
cmp "$expected/ROTAPLAN.DAT" "$work/ROTAPLAN.DAT" ||
  fail "the installed interpreter did not copy the new data file over the old"
echo "--- the scheduler's standard error"; cat "$work/stderr"
[ "$failures" -eq 0 ] && echo "the installed scheduler runs the example"
exit $((failures > 0))
