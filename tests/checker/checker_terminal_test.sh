#!/usr/bin/env bash
# bootcheck on a terminal (tmux): the report is in colour on the program screen, the user's text
# shown exactly as written; redirected, the same report is plain text without a colour sequence.
set -euo pipefail
checker=$(realpath "$1")
expected=$(realpath "$2")
work=$(mktemp -d)
socket="bootcheck-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
# A server being killed still answers a client for a moment: each session gets a server of its own.
next_server() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  socket="bootcheck-$$-$1"
}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
printf '%s\r\n' '*PASS' 'ECHO 50% <b> ~65 %%x' >"$work/SIGNS.DAT"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "${checker@Q} SIGNS.DAT 01-10-1995; echo EXIT=\$?; sleep 60"
for _ in $(seq 1 300); do
  tmux -L "$socket" capture-pane -p | grep -q '^EXIT=' && break
  sleep 0.1
done
screen=$(tmux -L "$socket" capture-pane -p -e)
plain=$(tmux -L "$socket" capture-pane -p)
echo "$plain"
grep -q '^EXIT=1' <<<"$plain" || fail "the checker did not end with exit code 1"
grep -qF $'\e[92m*PASS, section on' <<<"$screen" || fail "a section that is on is not bright green"
grep -qF $'\e[93mWARNINGS' <<<"$screen" || fail "the headings are not yellow"
grep -qF '| ECHO 50% <b> ~65 %%x' <<<"$plain" || fail "the data line is not shown as written"
grep -qF 'ECHO 50% <b> A x' <<<"$plain" || fail "ROTAPLAN.BAT's line is not shown as it would be"

# A report longer than the screen waits for a key at each screenful; Escape shows the rest.
cp "$expected/ROTAPLAN.DAT" "$work/"
next_server long
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "${checker@Q} ROTAPLAN.DAT 01-10-1995; echo EXIT=\$?; sleep 60"
wait_for() {
  for _ in $(seq 1 300); do
    tmux -L "$socket" capture-pane -p | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
wait_for "^-- more: a key goes on" || fail "no wait at the first screenful"
tmux -L "$socket" capture-pane -p | grep -q "^EXIT=" && fail "the report ended without waiting"
tmux -L "$socket" send-keys x
wait_for "THE DATA FILE WOULD BECOME" || fail "a key did not go on"
tmux -L "$socket" send-keys Escape
wait_for "^EXIT=0" || fail "Escape did not show the rest"
tmux -L "$socket" capture-pane -p | grep -q "ECHO every run" || fail "the last line is not on the screen"

(cd "$work" && "$checker" SIGNS.DAT 01-10-1995 >"$work/report" || true)
if grep -q $'\e' "$work/report"; then fail "the redirected report holds colour sequences"; fi
grep -qF '| ECHO 50% <b> ~65 %%x' "$work/report" || fail "the redirected report lacks the data line"
[ "$failures" -eq 0 ] && echo "colour on the terminal, plain when redirected"
exit $((failures > 0))
