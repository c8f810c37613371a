#!/usr/bin/env bash
# ./example.sh as a newcomer meets it in an 80 x 25 terminal (tmux): the build's progress without
# the DOS programs' size lines, the run started by a key, the messages of its box shown again
# after it, and the results a screen at a time (through the default pager, more).
set -euo pipefail
repo=$1
build=$2
if ! tmux -V >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed (tools/install-deps.sh installs it)"
  exit 77
fi
work=$(mktemp -d)
socket="example-test-$$-$RANDOM"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket" # tmux leaves its socket file behind
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { tmux -L "$socket" capture-pane -p -t test; }
# Waits until the screen shows the text (a long limit only against a hang, never a timing).
wait_for() {
  local i
  for ((i = 0; i < 1500; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  echo "--- the screen, which never showed: $1"; screen
  exit 1
}
# The example's own lines fit the 80 columns: none was wrapped onto the next row.
unwrapped() {
  local long
  long=$(tmux -L "$socket" capture-pane -p -J -t test | awk 'length($0) > 80')
  [ -z "$long" ] || fail "lines wider than the terminal: $long"
}
keys() { tmux -L "$socket" send-keys -t test "$@"; }

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s test \
  "cd $(printf %q "$repo") && env -u PAGER TMPDIR=$(printf %q "$work") BUILD_DIR=$(printf %q "$build") ./example.sh; echo EXAMPLE ENDED \$?; sleep 600"
wait_for "Press Enter to start."
start=$(screen)
echo "--- before the run"; echo "$start"
grep -qF "Building rotaplan and dosbat in ${build#"$repo"/}" <<<"$start" || fail "the build is not announced"
grep -qxF "  built" <<<"$start" || fail "the build's end is not shown"
if grep -qE '\.COM|bytes of code' <<<"$start"; then fail "DOS programs' size lines are shown"; fi
unwrapped
keys Enter
wait_for "(Space: the next screen, q: the end). Press Enter."
echo "--- after the run"; screen
unwrapped
keys Enter
wait_for "--More--"
first=$(screen)
echo "--- the first screen of results"; echo "$first"
for text in "== The messages of the run, as its message box showed them ==" " *DAILY PROCESSED!" \
            " *PASS PROCESSED!" "The run took place in $work/rotaplan-example."; do
  grep -qF -- "$text" <<<"$first" || fail "the first screen of results lacks: $text"
done
# A screen at a time: space shows the next one, to the end.
for ((i = 0; i < 20; i++)); do
  screen | grep -qF "EXAMPLE ENDED" && break
  keys Space
  sleep 0.2
done
wait_for "EXAMPLE ENDED 0"
[ ! -e "$(ls -d "$work"/rotaplan-example.*)/again" ] || fail "the messages' second run was left in the scratch directory"
[ "$failures" -eq 0 ] && echo "example.sh reads well in an 80 x 25 terminal"
exit $((failures > 0))
