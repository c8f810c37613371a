#!/usr/bin/env bash
# Installs what is missing, builds the scheduler and the Linux command interpreter, and runs the
# scheduler on the bundled example data file in a scratch directory, on the day the example was
# written for (01-10-1995): in this terminal when there is one, so that the wipe, the banner, the
# message box and the end banner show at their real speed. Then it shows the messages of the run,
# ROTAPLAN.BAT, the data file before and after, and runs ROTAPLAN.BAT with the Linux command
# interpreter, as a start-up script would: on a terminal one screen at a time.
set -euo pipefail
# libfaketime is preloaded (tests/fake_clock.sh); a build with the address sanitizer must not insist on coming first.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
cd "$(dirname "$0")"
repo=$PWD
terminal=0
[ -t 0 ] && [ -t 1 ] && terminal=1
tools/install-deps.sh
build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" >/dev/null

# Builds only what the example runs, showing how far the build is (on a terminal one line kept up
# to date); the compiler's messages are shown only when the build fails.
# The build directory as the user would type it: inside the repository, its relative name.
shown=$build
case $build in "$repo"/*) shown=${build#"$repo"/} ;; esac
echo "Building rotaplan and dosbat in $shown"
log=$(mktemp "${TMPDIR:-/tmp}/example-build.XXXXXX")
rc=0
cmake --build "$build" -j"$(nproc)" --target rotaplan dosbat 2>&1 | tee "$log" |
  awk -v terminal="$terminal" '
    match($0, /^\[ *[0-9]+%\]/) {
      percent = substr($0, RSTART + 1, RLENGTH - 2) + 0
      if (terminal) printf "\r\033[K  %3d%% %s", percent, substr($0, RLENGTH + 2, 60)
      else if (percent >= next_shown) { printf "  %3d%%\n", percent; next_shown = percent + 25 }
      fflush()
    }
    END { if (terminal) printf "\r\033[K" }' || rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ]; then
  tail -n 40 "$log" >&2
  echo "The build failed; its whole output is in $log" >&2
  exit 1
fi
rm -f "$log"
echo "  built"
rotaplan=$build/rotaplan/rotaplan
dosbat=$build/standins/shell/dosbat

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rotaplan-example.XXXXXX")
cp examples/ROTAPLAN.DAT "$scratch/"
cd "$scratch"

if [ "$terminal" -eq 1 ]; then
  echo
  echo "The scheduler runs in this terminal now, as on 01-10-1995: a wipe, its banner,"
  echo "the message box and the end banner, about five seconds; its messages follow."
  read -r -p "Press Enter to start. " _
  "$repo/tests/fake_clock.sh" '1995-01-10 08:00:00' "$rotaplan"
  echo
  echo "The run has ended. Its messages and what it did follow, a screen at a time"
  read -r -p "(Space: the next screen, q: the end). Press Enter. " _
  clear
  # The messages the box showed: the same run once more, without a screen, on a copy of the
  # example, where every message-box line goes to standard error.
  mkdir again
  cp "$repo/examples/ROTAPLAN.DAT" again/
  (cd again && DOSHOST_FAST_CLOCK=1 DOSHOST_SOUND=off "$repo/tests/fake_clock.sh" '1995-01-10 08:00:00' "$rotaplan" \
     </dev/null >/dev/null 2>messages.txt)
else
  echo "No terminal: the scheduler runs without a screen; its message-box lines follow."
  "$repo/tests/fake_clock.sh" '1995-01-10 08:00:00' "$rotaplan"
fi

results() {
  if [ -f again/messages.txt ]; then
    echo "== The messages of the run, as its message box showed them =="
    tr -d '\r' < again/messages.txt
    rm -rf again
    echo
  fi
  echo "The run took place in $scratch."
  echo
  echo "== ROTAPLAN.BAT: the jobs due on 01-10-1995 =="
  tr -d '\r' < ROTAPLAN.BAT
  echo
  echo "== ROTAPLAN.DAT before (left) and after the run (right) =="
  diff --side-by-side --width=80 --expand-tabs <(tr -d '\r' < "$repo/examples/ROTAPLAN.DAT") \
    <(tr -d '\r' < ROTAPLAN.DAT) || true
  echo
  echo "== ROTAPLAN.BAT run by dosbat, as the start-up script's next line does =="
  "$dosbat" ROTAPLAN.BAT
}
if [ "$terminal" -eq 1 ]; then
  results | ${PAGER:-more -e}
else
  results
fi
