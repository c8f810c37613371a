#!/usr/bin/env bash
# BOOTCHK.COM in DOSBox, in one run: the same data and control files as on the host give the same
# output, byte for byte, and the same exit codes; nothing is written or erased on C: or D:. For a
# control file BOOTCHK.COM starts BOOTCHKC.COM from its own directory, wherever the current one is,
# and says so, with error level 3, where that program is missing.
set -euo pipefail
source_dir=$(realpath "$1")   # tests/checker
dos_dir=$(realpath "$2")      # build/dos
checker=$(realpath "$3")      # the host checker
disk=$(realpath "$4")         # the host DISK
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
crlf() { printf '%s\r\n' "$@"; }

mkdir -p "$work/files" "$work/d" "$work/host/c" "$work/host/d"
cp "$source_dir/expected/ROTAPLAN.DAT" "$work/files/"
crlf '*DAILY 01-01-1995' '*DAILLY 01-01-1995' 'ECHO a' >"$work/files/SPELL.DAT"
printf '*PASS\r\nECHO kept\r\n\x1aECHO lost\r\n' >"$work/files/CTRLZ.DAT"
crlf 'x' >"$work/files/OLD.BAK"
crlf '*OLD    01-09-1995' 'ECHO one-time job' >"$work/files/OLD.DAT"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C' '*DISK D' '*PARM .BAK' '*PARM .TMP' '*END' >"$work/files/CLEAN.CTL"
crlf '*IPUT C:\DISK' '*DISK Q' >"$work/files/NOTMOUNT.CTL"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C:' '*PARM .BAK' >"$work/files/COLON.CTL"
crlf '*IPUT C:\DISK' '*OPUT NOSUB\X.BAT' '*DISK D' '*PARM .BAK' >"$work/files/NOSUB.CTL"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK @' '*PARM .BAK' >"$work/files/AT.CTL"
crlf 'x' >"$work/d/D.TMP"
# The cleaner's words reach the check of a control file (BOOTCHKC.COM on DOS) as they would reach
# the cleaner: the drive is word 2, the batch file's name ends in words 8 and 9, and the
# checker's tenth word is none of them.
crlf '*IPUT C:\DISK' '*OPUT X%8%9.BAT' '*DISK %2' '*PARM .TMP' '*TEST' '*END' >"$work/files/WORDS.CTL"
mkdir -p "$work/tree/JOBS"
crlf '*PASS' 'ECHO every run' >"$work/tree/JOBS/ROTAPLAN.DAT"
crlf '@ECHO OFF' 'ROTAPLAN' 'CALL ROTAPLAN.BAT' >"$work/tree/JOBS/STARTUP.BAT"
# The checker in a directory of its own, with its second program (TOOLS) and without it (LONE).
mkdir -p "$work/tree/TOOLS" "$work/tree/LONE"
cp "$dos_dir/BOOTCHK.COM" "$dos_dir/BOOTCHKC.COM" "$work/tree/TOOLS/"
cp "$dos_dir/BOOTCHK.COM" "$work/tree/LONE/"

# name, then the checker's words
cases=("EXAMPLE ROTAPLAN.DAT 01-10-1995" "SPELL SPELL.DAT 01-10-1995" "CTRLZ CTRLZ.DAT 01-10-1995"
       "CLEAN /C CLEAN.CTL" "NOTMOUNT /C NOTMOUNT.CTL" "COLON /C COLON.CTL" "NOSUB /C NOSUB.CTL"
       "AT /C AT.CTL" "WORDS /C WORDS.CTL D 3 4 5 6 7 8 9 10" "TRAP JOBS\\ROTAPLAN.DAT 01-10-1995"
       "TABLE ROTAPLAN.DAT 01-10-1995 /N:3" "OLD OLD.DAT 01-10-1995")
batch=$work/RUN.BAT
: >"$batch"
for c in "${cases[@]}"; do
  set -- $c
  name=$1; shift
  echo "BOOTCHK $* > $name.OUT" >>"$batch"
  echo "CALL LEVEL.BAT $name.LVL" >>"$batch"
done
# Started along a directory, the checker finds its second program there, not in the current one.
echo "TOOLS\\BOOTCHK /C CLEAN.CTL > TOOLS.OUT" >>"$batch"
echo "CALL LEVEL.BAT TOOLS.LVL" >>"$batch"
echo "LONE\\BOOTCHK /C CLEAN.CTL > LONE.OUT" >>"$batch"
echo "CALL LEVEL.BAT LONE.LVL" >>"$batch"

# The host, in a directory that holds what DOS's C: holds.
cp "$work/files/"* "$work/host/c/"
cp -r "$work/tree/." "$work/host/c/"
cp "$disk" "$work/host/c/DISK"
cp "$work/d/"* "$work/host/d/"
for c in "${cases[@]}"; do
  set -- $c
  name=$1; shift
  rc=0
  (cd "$work/host/c" && DOSHOST_DRIVE_D="$work/host/d" "$checker" "$@" >"$work/$name.HOST" 2>/dev/null) || rc=$?
  echo "$rc" >"$work/$name.HOSTLVL"
done

"$source_dir/../dos/run_dosbox.sh" --drive c "$work/tree" --drive d "$work/d" "$batch" "$work/dos" \
  "$dos_dir/BOOTCHK.COM" "$dos_dir/BOOTCHKC.COM" "$dos_dir/DISK.COM" "$work/files/"*
for c in "${cases[@]}"; do
  set -- $c
  name=$1
  [ -f "$work/dos/$name.OUT" ] || { fail "$name: no output from DOS"; continue; }
  level=$(tr -d '\r\n ' <"$work/dos/$name.LVL")
  [ "$level" = "$(cat "$work/$name.HOSTLVL")" ] ||
    fail "$name: exit code $level on DOS, $(cat "$work/$name.HOSTLVL") on the host"
  cmp -s "$work/dos/$name.OUT" "$work/$name.HOST" ||
    { diff "$work/dos/$name.OUT" "$work/$name.HOST" | head -20 || true; fail "$name: DOS and the host differ"; }
done
[ -f "$work/dos/TOOLS.OUT" ] && cmp -s "$work/dos/TOOLS.OUT" "$work/CLEAN.HOST" &&
  [ "$(tr -d '\r\n ' <"$work/dos/TOOLS.LVL")" = "$(cat "$work/CLEAN.HOSTLVL")" ] ||
  fail "TOOLS: the checker started along a directory does not check the control file as in C:"
printf 'THE CHECK OF A CONTROL FILE IS A PROGRAM OF ITS OWN: C:\\LONE\\BOOTCHKC.COM\r\nIT IS NOT THERE: COPY BOOTCHKC.COM BESIDE BOOTCHK.COM\r\n' >"$work/LONE.EXPECTED"
[ -f "$work/dos/LONE.OUT" ] && cmp -s "$work/dos/LONE.OUT" "$work/LONE.EXPECTED" ||
  { diff "$work/dos/LONE.OUT" "$work/LONE.EXPECTED" || true; fail "LONE: no clear word of the missing BOOTCHKC.COM"; }
[ "$(tr -d '\r\n ' <"$work/dos/LONE.LVL" 2>/dev/null)" = 3 ] ||
  fail "LONE: error level $(cat "$work/dos/LONE.LVL" 2>/dev/null) for the missing BOOTCHKC.COM, not 3"
for f in "$work/files/"*; do
  cmp -s "$f" "$work/dos/$(basename "$f")" || fail "$(basename "$f") changed on DOS"
done
cmp -s "$work/d/D.TMP" "$work/dos_d/D.TMP" || fail "D:\\D.TMP changed on DOS"
[ "$(ls "$work/dos_d")" = "D.TMP" ] || fail "D: holds more than before: $(ls "$work/dos_d")"
if [ -e "$work/dos/CLEANUP.BAT" ]; then fail "the checker wrote C:\\CLEANUP.BAT"; fi
[ "$failures" -eq 0 ] && echo "DOS and the host agree on every case"
exit $((failures > 0))
