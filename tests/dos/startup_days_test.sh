#!/usr/bin/env bash
# The DOS start-up on three boots of three days in DOSBox, and a second boot on the first day:
#   startup_days_test.sh RUN_DOSBOX DOS_DIR EXAMPLES
# Drive C: holds the programs in C:\BIN (on PATH, not beside the data file) and the example data
# file in C:\JOBS, whose job lines append to C:\RAN.TXT; D: is the drive the cleaner's test run
# lists. The start-up batch file is the one the README gives for AUTOEXEC.BAT. Each boot: the jobs
# due that day ran once, the data file moved on, the cleaner wrote its listing and erased nothing.
# Both drives carry over from one boot to the next, ROTAPLAN.BAT of the last boot included.
set -euo pipefail
run_dosbox=$1
dos=$2
examples=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/startup_days.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

c=$work/c
d=$work/d
mkdir -p "$c/BIN" "$c/JOBS" "$d/SUB"
cp "$dos/ROTAPLAN.COM" "$dos/TIDYSWP.COM" "$dos/DISK.COM" "$c/BIN/"
sed 's/^\(ECHO [^\r]*\)\r$/\1>>C:\\RAN.TXT\r/' "$examples/ROTAPLAN.DAT" >"$c/JOBS/ROTAPLAN.DAT"
printf '%s\r\n' '*IPUT C:\BIN\DISK' '*OPUT CLEANUP.BAT' '*DISK D' '*PARM .BAK' '*TEST' \
  >"$c/JOBS/TIDYSWP.CTL"
printf '%s\r\n' '@ECHO OFF' 'PATH C:\BIN' 'CD \JOBS' 'ROTAPLAN.COM' 'CALL ROTAPLAN.BAT' \
  'TIDYSWP.COM TIDYSWP.CTL' 'CD \' >"$work/STARTUP.BAT"
printf 'old' >"$d/OLD.BAK"
printf 'old' >"$d/SUB/NOTES.BAK"
printf 'keep' >"$d/KEEP.TXT"

# One boot on the day given (YYYY-MM-DD); the drives as it left them become the next boot's.
boot() {
  rm -f "$c/RAN.TXT" "$d/CLEANUP.BAT"
  "$run_dosbox" --date "$1" --speed 16 --drive C "$c" --drive D "$d" "$work/STARTUP.BAT" \
    "$work/after" || fail "$1: DOSBox did not finish the boot"
  rm -rf "$c" "$d"
  mv "$work/after" "$c"
  mv "$work/after_d" "$d"
  rm -f "$c/RUN.BAT" "$c/LEVEL.BAT" "$c/dosbox.log"
}

# What the boot of day must have done: each job ran once when due (the comma list) and not at all
# otherwise, the data file's daily date is the one given, and the cleaner listed and kept.
check_boot() {
  local day=$1 due=$2 daily=$3 job
  for job in "daily job" "weekly job" "monthly job" "yearly job" "one-time job" "every run" \
             "never copied"; do
    local expected=0 seen=0
    [[ ",$due," == *",$job,"* ]] && expected=1
    [ -f "$c/RAN.TXT" ] && seen=$(tr -d '\r' <"$c/RAN.TXT" | grep -cxF -- "$job" || true)
    [ "$seen" -eq "$expected" ] || fail "$day: \"$job\" ran $seen times, not $expected"
  done
  grep -qxF $'*DAILY    '"$daily"$'\r' "$c/JOBS/ROTAPLAN.DAT" ||
    fail "$day: the daily section was not moved on to $daily"
  [ -f "$d/CLEANUP.BAT" ] || fail "$day: the cleaner's test run wrote no D:\\CLEANUP.BAT"
  for file in OLD.BAK SUB/NOTES.BAK KEEP.TXT; do
    [ -f "$d/$file" ] || fail "$day: the test run erased D:\\$file"
  done
}

boot 1995-01-10
check_boot 01-10 "daily job,weekly job,monthly job,one-time job,every run" 01-11-1995
[ -f "$c/JOBS/ROTAPLAN.BAT" ] || fail "the first boot left no C:\\JOBS\\ROTAPLAN.BAT"
boot 1995-01-10
check_boot "01-10, again" "every run" 01-11-1995
boot 1995-01-11
check_boot 01-11 "daily job,every run" 01-12-1995
boot 1995-01-12
check_boot 01-12 "daily job,every run" 01-13-1995
[ "$failures" -eq 0 ] && echo "the DOS start-up works on every boot"
exit $((failures > 0))
