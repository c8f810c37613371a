#!/usr/bin/env bash
# The start-up unit of the unpacked package. "verify": systemd-analyze verify finds nothing wrong
# with it. "batch": the start-up batch file, run by the installed interpreter with the unit's own
# settings as on ten boots of ten days (and twice on the first and the last), runs the scheduler,
# the jobs due that day once, then the cleaner (a test run, as shipped), with every message on the
# standard output or standard error that the journal keeps.
set -euo pipefail
mode=$1
dir=$2
expected=$3
root=$dir/root
unit=$root/usr/lib/systemd/system/bootbatch.service
examples=$root/usr/share/doc/bootbatch/examples
failures=0
fake_clock=$(realpath "$(dirname "$0")/../fake_clock.sh")
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The unpacked root under a name with no blank: a unit's command line and a DOS PATH split there.
ln -s "$(realpath "$dir")/root" "$work/root"
root=$work/root
unit=$root/usr/lib/systemd/system/bootbatch.service
examples=$root/usr/share/doc/bootbatch/examples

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
    [ -f "$root/usr/share/man/man$section/$name.$section.gz" ] ||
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

# One boot: the unit's command line in its working directory, on the day given, with what the
# journal would keep in $work/journal.
boot() {
  rm -f "$work/d/CLEANUP.BAT"
  rc=0
  (cd "$state" && env -i PATH=/usr/bin:/bin "$fake_clock" "$1 09:00:00" \
     env "${settings[@]}" "DOSHOST_DRIVE_D=$work/d" "$root/usr/bin/dosbat" STARTUP.BAT \
     </dev/null >"$work/journal" 2>&1) || rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the start-up batch file ended with exit code $rc"
}

# The lines of the journal that are exactly text.
times_said() { grep -cxF -- "$1" <(tr -d '\r' <"$work/journal") || true; }

# What one boot must have done: each job of the example's sections ran once when due and not at
# all otherwise, the cleaner's test run wrote its listing and erased nothing, and the data file's
# daily and weekly dates are the ones given.
check_boot() {
  local day=$1 due=$2 daily=$3 weekly=$4 job
  for job in "daily job" "weekly job" "monthly job" "yearly job" "one-time job" "every run" \
             "never copied"; do
    local expected=0
    [[ ",$due," == *",$job,"* ]] && expected=1
    local seen
    seen=$(times_said "$job")
    [ "$seen" -eq "$expected" ] || fail "$day: \"$job\" ran $seen times, not $expected"
  done
  [ "$(times_said " NO FILESDELETED: TESTMODE!!!!")" -eq 1 ] ||
    fail "$day: the cleaner's test run did not end once"
  [ -f "$work/d/CLEANUP.BAT" ] || fail "$day: the cleaner's test run wrote no D:\\CLEANUP.BAT"
  for file in OLD.BAK sub/notes.bak KEEP.TXT; do
    [ -f "$work/d/$file" ] || fail "$day: the test run erased D:\\$file"
  done
  grep -qxF $'*DAILY    '"$daily"$'\r' "$state/ROTAPLAN.DAT" ||
    fail "$day: the daily section was not moved on to $daily"
  grep -qxF $'*WEEKLY    '"$weekly"$'\r' "$state/ROTAPLAN.DAT" ||
    fail "$day: the weekly section was not moved on to $weekly"
}

# The first boot on the worked example's day: the journal keeps every message of the run.
boot 1995-01-10
echo "--- what the journal would keep"; cat "$work/journal"
for text in "*DAILY PROCESSED!" "TIDYSWEEP VERSION  2.0" "NO FILESDELETED: TESTMODE!!!!"; do
  grep -qF -- "$text" "$work/journal" || fail "the journal lacks: $text"
done
cmp "$expected/ROTAPLAN.DAT" "$state/ROTAPLAN.DAT" || fail "the data file was not moved on"
check_boot 01-10 "daily job,weekly job,monthly job,one-time job,every run" 01-11-1995 01-17-1995
# A second boot on the same day finds ROTAPLAN.BAT of the first beside STARTUP.BAT: the
# scheduler still runs, and only the section of every run is due again.
boot 1995-01-10
check_boot "01-10, again" "every run" 01-11-1995 01-17-1995
# Nine more days, one boot each: the dates move on day by day.
for day in 11 12 13 14 15 16 17 18 19; do
  due="daily job,every run"
  weekly=01-17-1995
  if [ "$day" -eq 17 ]; then due="daily job,weekly job,every run"; fi
  if [ "$day" -ge 17 ]; then weekly=01-24-1995; fi
  boot "1995-01-$day"
  check_boot "01-$day" "$due" "01-$((day + 1))-1995" "$weekly"
done
boot 1995-01-19
check_boot "01-19, again" "every run" 01-20-1995 01-24-1995
[ "$failures" -eq 0 ] && echo "the start-up unit and its batch file work on every boot"
exit $((failures > 0))
