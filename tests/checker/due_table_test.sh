#!/usr/bin/env bash
# bootcheck's table of due dates (/N:n) against the scheduler itself: the scheduler started once
# a day over five months runs each dated section on exactly the days the table gives (catch-up
# of dates already past, month ends, a one-time date once), and the table's words are read as
# the usage says.
set -euo pipefail
checker=$(realpath "$1")
rotaplan=$(realpath "$2")
dosbat=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fake_clock=$(realpath "$(dirname "$0")/../fake_clock.sh")
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
mkdir "$work/runs"
printf '%s\r\n' '*DAILY 01-08-1995' 'ECHO daily' '*WEEKLY 1-3-1995' 'ECHO weekly' \
  '*MONTHLY 01-31-1995' 'ECHO month-end' '*MONTHLY 12-29-1994' 'ECHO twenty-ninth' \
  '*YEARLY 02-01-1995' 'ECHO yearly' '*DATE 01-20-1995' 'ECHO once' '*END' 'ECHO never' \
  >"$work/runs/ROTAPLAN.DAT"
tr -d '\r' <"$work/runs/ROTAPLAN.DAT" >"$work/data"
(cd "$work/runs" && "$checker" ROTAPLAN.DAT 01-10-1995 /N:4 >"$work/table" </dev/null) || true
tr -d '\r' <"$work/table" | sed -n '/DUE DATES OF EACH DATED LINE/,$p'
# The rows: line number, keyword, the dates.
awk '/^  LINE  KEYWORD  DUE ON/ { rows = 1; next }
     rows && /^ +[0-9]+  \*/ { sub(/ *then.*/, ""); print }' <(tr -d '\r' <"$work/table") \
  >"$work/rows"
[ "$(wc -l <"$work/rows")" -eq 6 ] || fail "the table has not one row per dated line"
grep -qxF "     5  *MONTHLY 01-31-1995 03-03-1995 04-03-1995 05-03-1995" "$work/rows" ||
  fail "the month-end row is not the scheduler's (01-31, then 02-31 read as 03-03)"
grep -qF "     3  *WEEKLY  01-10-1995 01-17-1995" "$work/rows" ||
  fail "a weekly date already past is not due on the first day"
grep -qF "then *OLD, never again" "$work/table" || fail "a one-time date is not shown as once"

# The scheduler itself, started once a day from 01-10-1995 to 05-31-1995.
last=1995-05-31
day=1995-01-10
while [[ "$day" < "$last" || "$day" == "$last" ]]; do
  rc=0
  (cd "$work/runs" && DOSHOST_FAST_CLOCK=1 DOSHOST_SOUND=off COMSPEC="$dosbat" \
     "$fake_clock" "$day 08:00:00" "$rotaplan" </dev/null >"$work/run.out" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ]; then
    cat "$work/run.out"
    fail "the scheduler's run on $day ended with exit code $rc"
  fi
  mdy=$(date -d "$day" +%m-%d-%Y)
  tr -d '\r' <"$work/runs/ROTAPLAN.BAT" | sed -n "s/^ECHO \(.*\)/\1 $mdy/p" >>"$work/ran"
  day=$(date -d "$day + 1 day" +%Y-%m-%d)
done
end_mdy=$(date -d "$last" +%Y%m%d)
while read -r number keyword dates; do
  # The job of the section: the line after its keyword, "ECHO name".
  job=$(sed -n "$((number + 1))s/^ECHO //p" "$work/data")
  shown=()
  for date in $dates; do
    ymd=$(date -d "$(sed 's/\(..\)-\(..\)-\(....\)/\3-\1-\2/' <<<"$date")" +%Y%m%d)
    [ "$ymd" -le "$end_mdy" ] && shown+=("$date")
  done
  ran=($(awk -v job="$job" '$1 == job { print $2 }' "$work/ran"))
  count=${#shown[@]}
  [ "$count" -lt 4 ] || ran=("${ran[@]:0:4}")
  [ "${shown[*]}" = "${ran[*]}" ] ||
    fail "line $number $keyword: the table gives ${shown[*]}, the scheduler ran on ${ran[*]}"
done <"$work/rows"

# The words: /N:1 to /N:99; anything else is the usage.
for words in "/N:0" "/N:100" "/N:" "/N:2x"; do
  rc=0
  (cd "$work/runs" && "$checker" ROTAPLAN.DAT 01-10-1995 "$words" >"$work/out" </dev/null) || rc=$?
  [ "$rc" -eq 2 ] && grep -qF "BOOTCHK [data-file" "$work/out" || fail "$words is not refused with the usage"
done
(cd "$work/runs" && "$checker" ROTAPLAN.DAT 01-10-1995 >"$work/out" </dev/null) || true
if grep -qF "DUE DATES" "$work/out"; then fail "a preview without /N shows the table"; fi
[ "$failures" -eq 0 ] && echo "the table of due dates is what the scheduler does"
exit $((failures > 0))
