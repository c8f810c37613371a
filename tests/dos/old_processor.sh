#!/usr/bin/env bash
# The .COM programs on a processor they cannot run on: builds of the scheduler and the cleaner
# whose start-up code takes the 8086 and the 286 branch run in DOSBox over a data file, a control
# file and a file the cleaner would erase. Each must print the message, end with error level 9,
# and leave every file as it was, with nothing new beside them.
#   old_processor.sh RUN_DOSBOX RESULT_DIR ROTA86.COM TIDY86.COM ROTA286.COM TIDY286.COM
set -euo pipefail
run_dosbox=$1 results=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/oldcpu_XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files"
printf '*DAILY 01-01-1990\r\nECHO DUE\r\n*END\r\n' >"$work/files/ROTAPLAN.DAT"
printf '*DISK C:\r\n*PARM TMP\r\n*IPUT DISK\r\n*OPUT KILL.BAT\r\n*END\r\n' >"$work/files/TIDY.CTL"
printf 'keep me\r\n' >"$work/files/JUNK.TMP"
{
  printf '@ECHO OFF\r\n'
  for program in "$@"; do
    name=$(basename "$program" .COM)
    printf '%s TIDY.CTL > %s.OUT\r\nCALL LEVEL.BAT %s.LVL\r\n' "$name" "$name" "$name"
  done
} >"$work/RUN.BAT"
"$run_dosbox" "$work/RUN.BAT" "$results" "$work"/files/* "$@"

fail() { echo "$1"; exit 1; }
for program in "$@"; do
  name=$(basename "$program" .COM)
  [ -f "$results/$name.OUT" ] || fail "$name: no output (did it run?)"
  grep -q 'This program needs an 80386 processor or later.' "$results/$name.OUT" ||
    fail "$name: printed $(od -c "$results/$name.OUT" | head -5)"
  level=$(tr -d '\r\n ' <"$results/$name.LVL")
  [ "$level" = 9 ] || fail "$name: error level $level, not 9"
  echo "$name: message shown, error level 9"
done
for file in "$work"/files/*; do
  cmp -s "$file" "$results/$(basename "$file")" || fail "$(basename "$file") was changed"
done
expected=$( (cd "$work/files" && ls; ls "$work/RUN.BAT" | xargs basename; echo LEVEL.BAT dosbox.log | tr ' ' '\n'
             for program in "$@"; do n=$(basename "$program" .COM); echo "$n.COM"; echo "$n.OUT"; echo "$n.LVL"; done) | sort)
actual=$(ls "$results" | sort)
[ "$expected" = "$actual" ] || fail "files beside the programs: $(diff <(echo "$expected") <(echo "$actual") | grep '^>' | tr '\n' ' ')"
echo "no file touched"
