#!/usr/bin/env bash
# Runs a batch file in DOSBox on a fresh drive C: and hands back what it left there.
#
#   run_dosbox.sh [--date YYYY-MM-DD] [--speed N] [--drive LETTER TREE]... BATCH RESULT_DIR FILE...
#
# The FILEs (built .COM programs, data files, directories of them) and BATCH (as RUN.BAT) are
# copied into a new temporary directory, which DOSBox mounts as C:. DOSBox runs RUN.BAT there and
# exits; then the directory's contents replace RESULT_DIR, with DOSBox's log as dosbox.log beside
# them. In RUN.BAT, "CALL LEVEL.BAT NAME" writes the error level of the last program to the file
# NAME.
#
# DOSBox reads only the configuration written here: HOME points into the temporary directory, so
# the user's ~/.dosbox is neither read nor created. It runs headless, with fixed cycles. DOSBox
# 0.74 has no DATE command; --date runs it under faketime, from whose clock DOS takes its date.
#
# --speed N runs the machine's clock N times as fast as the host's (faketime), so that a run that
# mostly waits for clock ticks (wipes, tunes, pauses) ends N times sooner; the emulated CPU then
# does 30000/N cycles a millisecond, which keeps the host's work per real second as it was.
#
# --drive LETTER TREE gives DOS a drive made of a fresh copy of the directory TREE: C: gets the
# tree below the FILEs; any other letter is mounted from a temporary directory of its own, whose
# contents replace RESULT_DIR_<letter> (the letter in small) after the run.
set -euo pipefail
fake_clock=$(realpath "$(dirname "$0")/../fake_clock.sh")

date=""
speed=1
drive_letters=()
drive_trees=()
while [ $# -gt 0 ]; do
  case "$1" in
    --date) date=$2; shift 2 ;;
    --speed) speed=$2; shift 2 ;;
    --drive) drive_letters+=("${2,,}"); drive_trees+=("$3"); shift 3 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ]; then
  echo "usage: $0 [--date YYYY-MM-DD] [--speed N] [--drive LETTER TREE]... BATCH RESULT_DIR FILE..." >&2
  exit 2
fi
batch=$1
results=$2
shift 2

command -v dosbox >/dev/null || { echo "dosbox is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dosrun.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c" "$work/home" "$work/captures"

mounts=""
for i in "${!drive_letters[@]}"; do
  letter=${drive_letters[$i]}
  mkdir -p "$work/$letter"
  cp -r "${drive_trees[$i]}/." "$work/$letter/"
  if [ "$letter" != c ]; then mounts+="mount $letter \"$work/$letter\""$'\n'; fi
done

# A FILE that is a directory stands for the files in it.
for f in "$@"; do
  if [ -d "$f" ]; then
    for g in "$f"/*; do
      name=$(basename "$g")
      cp "$g" "$work/c/${name^^}"
    done
  else
    name=$(basename "$f")
    cp "$f" "$work/c/${name^^}"
  fi
done
# DOS batch files want CR LF line ends.
sed 's/\r*$/\r/' "$batch" > "$work/c/RUN.BAT"

# LEVEL.BAT FILE: the exact error level, found by testing from the top ("IF ERRORLEVEL n" holds
# for every level of n or more).
{
  printf '@ECHO OFF\r\n'
  for n in $(seq 255 -1 1); do printf 'IF ERRORLEVEL %d GOTO L%d\r\n' "$n" "$n"; done
  printf 'ECHO 0>%%1\r\nGOTO END\r\n'
  for n in $(seq 255 -1 1); do printf ':L%d\r\nECHO %d>%%1\r\nGOTO END\r\n' "$n" "$n"; done
  printf ':END\r\n'
} > "$work/c/LEVEL.BAT"

cat > "$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
mapperfile=$work/mapper.map
[dosbox]
machine=svga_s3
captures=$work/captures
memsize=16
[render]
frameskip=0
[cpu]
core=normal
cputype=auto
cycles=fixed $((30000 / speed))
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=true
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount c "$work/c"
${mounts}c:
CALL RUN.BAT
exit
CONF

run=(dosbox -conf "$work/dosbox.conf")
if [ -n "$date" ] || [ "$speed" -ne 1 ]; then
  command -v faketime >/dev/null || { echo "faketime is not installed" >&2; exit 1; }
  clock="+0"
  if [ -n "$date" ]; then clock="@$date 10:00:00"; fi
  if [ "$speed" -ne 1 ]; then clock+=" x$speed"; fi
  run=(env FAKETIME_DONT_FAKE_MONOTONIC=1 "$fake_clock" -f "$clock" "${run[@]}")
fi

status=0
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout -k 5 "${DOSBOX_TIMEOUT:-120}" "${run[@]}" > "$work/dosbox.log" 2>&1 || status=$?

rm -rf "$results"
mkdir -p "$results"
cp -r "$work/c/." "$results/"
cp "$work/dosbox.log" "$results/dosbox.log"
for letter in "${drive_letters[@]}"; do
  if [ "$letter" = c ]; then continue; fi
  rm -rf "${results}_$letter"
  mkdir -p "${results}_$letter"
  cp -r "$work/$letter/." "${results}_$letter/"
done
if [ "$status" -ne 0 ]; then
  echo "DOSBox failed with status $status (124: timed out); log in $results/dosbox.log" >&2
  exit 1
fi
