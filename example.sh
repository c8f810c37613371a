#!/usr/bin/env bash
# Installs what is missing, builds the host programs and runs the scheduler on the bundled example
# data file in a scratch directory, on the day the example was written for (01-10-1995): in this
# terminal when there is one, so that the wipe, the banner, the message box and the end banner
# show at their real speed. Then it shows ROTAPLAN.BAT, the data file before and after, and runs
# ROTAPLAN.BAT with the Linux command interpreter, as a start-up script would.
set -euo pipefail
# faketime is preloaded; a build with the address sanitizer must not insist on coming first.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
cd "$(dirname "$0")"
repo=$PWD
tools/install-deps.sh
build=$(realpath -m "${BUILD_DIR:-build}")
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rotaplan=$build/rotaplan/rotaplan
dosbat=$build/standins/shell/dosbat

scratch=$(mktemp -d "${TMPDIR:-/tmp}/rotaplan-example.XXXXXX")
cp examples/ROTAPLAN.DAT "$scratch/"
cd "$scratch"

if [ -t 1 ]; then
  echo "The scheduler runs in this terminal now, as on 01-10-1995 (about five seconds)."
  sleep 2
else
  echo "No terminal: the scheduler runs without a screen; its message-box lines follow."
fi
faketime '1995-01-10 08:00:00' "$rotaplan"
if [ -t 1 ]; then
  clear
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
