#!/usr/bin/env bash
# The start-up unit of the unpacked package. "verify": systemd-analyze verify finds nothing wrong
# with it. "batch": the start-up batch file, run by the installed interpreter with the unit's own
# settings, runs the scheduler, the jobs due, then the cleaner (a test run, as shipped), with
# every message on the standard output or standard error that the journal keeps.
set -euo pipefail
mode=$1
dir=$2
expected=$3
root=$dir/root
unit=$root/usr/lib/systemd/system/bootbatch.service
examples=$root/usr/share/doc/bootbatch/examples
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The unit as installed, with its programs' directory moved to where the package was unpacked.
mkdir "$work/unit"
sed "s|/usr/bin|$root/usr/bin|g" "$unit" >"$work/unit/bootbatch.service"
if [ "$mode" = verify ]; then
  rc=0
  # The unit's Documentation= pages must be the package's own (systemd-analyze would ask man,
  # which a machine need not have).
  for page in $(sed -n 's/^Documentation=//p' "$work/unit/bootbatch.service"); do
    section=$(sed 's/.*(\(.*\))$/\1/' <<<"$page")
    name=$(sed 's/^man:\(.*\)(.*/\1/' <<<"$page")
    [ -f "$root/usr/share/man/man$section/$name.$section" ] ||
      fail "the unit names $page, which the package lacks"
  done
  out=$(systemd-analyze verify --man=no "$work/unit/bootbatch.service" 2>&1) || rc=$?
  echo "$out"
  [ "$rc" -eq 0 ] || fail "systemd-analyze verify ended with exit code $rc"
  [ -z "$out" ] || fail "systemd-analyze verify reported something"
  [ "$failures" -eq 0 ] && echo "systemd-analyze verify finds nothing wrong with the unit"
  exit $((failures > 0))
fi

# The unit's Environment= settings, with the cleaner's drive D: in the scratch directory.
settings=()
while IFS= read -r line; do
  eval "set -- ${line#Environment=}"
  settings+=("$@")
done < <(grep '^Environment=' "$work/unit/bootbatch.service")
state=$work/state
mkdir -p "$state" "$work/d/sub"
cp "$examples/startup/STARTUP.BAT" "$examples/startup/TIDYSWP.CTL" "$examples/ROTAPLAN.DAT" "$state/"
echo old >"$work/d/OLD.BAK"
echo old >"$work/d/sub/notes.bak"
echo keep >"$work/d/KEEP.TXT"
rc=0
(cd "$state" && env -i PATH=/usr/bin:/bin faketime '1995-01-10 09:00:00' \
   env "${settings[@]}" "DOSHOST_DRIVE_D=$work/d" "$root/usr/bin/dosbat" STARTUP.BAT \
   </dev/null >"$work/journal" 2>&1) || rc=$?
echo "--- what the journal would keep"; cat "$work/journal"
[ "$rc" -eq 0 ] || fail "the start-up batch file ended with exit code $rc"
for text in "*DAILY PROCESSED!" "daily job" "every run" "TIDYSWEEP VERSION  2.0" "NO FILESDELETED: TESTMODE!!!!"; do
  grep -qF -- "$text" "$work/journal" || fail "the journal lacks: $text"
done
grep -qF "never copied" "$work/journal" && fail "a job of a section that is off ran"
cmp "$expected/ROTAPLAN.DAT" "$state/ROTAPLAN.DAT" || fail "the data file was not moved on"
[ -f "$work/d/CLEANUP.BAT" ] || fail "the cleaner's test run wrote no D:\\CLEANUP.BAT"
for file in OLD.BAK sub/notes.bak KEEP.TXT; do
  [ -f "$work/d/$file" ] || fail "the test run erased D:\\$file"
done
[ "$failures" -eq 0 ] && echo "the start-up unit and its batch file work"
exit $((failures > 0))
