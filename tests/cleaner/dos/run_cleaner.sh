#!/usr/bin/env bash
# Builds drives C: and D: for the cleaner's DOSBox run and runs it (tests/dos/run_dosbox.sh):
#   run_cleaner.sh RUN_DOSBOX DOS_DIR WRITE_REPORTS RESULTS
# C: ends up in RESULTS, D: in RESULTS_d; E: to M: are empty drives for the report cases.
set -euo pipefail
run_dosbox=$1
dos=$2
write_reports=$3
results=$4
here=$(cd "$(dirname "$0")" && pwd)
trees=$(mktemp -d "${TMPDIR:-/tmp}/cleaner_trees.XXXXXX")
trap 'rm -rf "$trees"' EXIT

c=$trees/c
d=$trees/d
mkdir -p "$c/UTIL" "$c/SUB" "$d/DATA" "$d/DEEP/X.BAK" "$d/KEEP"
cp "$dos/DISK.COM" "$c/UTIL/DISK.COM"
printf 'c old' > "$c/OLD.BAK"
printf 'c new' > "$c/SUB/NEW.TMP"
printf 'c keep' > "$c/SUB/KEEP.TXT"
printf 'c test' > "$c/A.OLD"
printf 'd list' > "$d/DATA/LIST.BAK"
printf 'd data' > "$d/DATA/LIST.DAT"
printf 'd in' > "$d/DEEP/X.BAK/IN.BAK"
printf 'd keep' > "$d/DEEP/X.BAK/KEEP.TXT"
printf 'd root' > "$d/ROOT.TMP"
printf 'd test' > "$d/B.OLD"
printf 'd a' > "$d/A.BAT"
printf 'd b' > "$d/KEEP/B.BAT"
printf 'd k' > "$d/KEEP/K.DOC"
# Names DOS shows as they are (a percent sign: left out) or by a short name (a long name).
mkdir -p "$d/ODD"
printf "d percent" > "$d/ODD/50%OFF.BAK"
printf 'd blank' > "$d/ODD/with blank.bak"
printf 'd long' > "$d/ODD/a long name.tmp"
# A deep tree: a file on each of 40 levels, deeper than a DOS path reaches.
deep=$d/TREE
for level in $(seq 1 40); do
  deep=$deep/D
  mkdir -p "$deep"
  printf 'level %d' "$level" > "$deep/F.BAK"
done

"$write_reports" "$c"
empty=$trees/empty
mkdir -p "$empty"
more_drives=()
for letter in E F G H I J K L M; do more_drives+=(--drive "$letter" "$empty"); done

ctl() { printf '%s\r\n' "$@"; }
ctl '*IPUT C:\UTIL\DISK' '*OPUT TESTRUN.BAT' '*DISK C' '*DISK D' '*PARM .OLD' '*TEST' > "$c/TEST.CTL"
ctl '*IPUT C:\UTIL\DISK' '*OPUT CLEANUP.BAT' '*DISK C' '*DISK D' '*PARM .BAK' '*PARM .TMP' \
  '*END' > "$c/EX.CTL"
ctl '*IPUT C:\UTIL\DISK' '*OPUT SWEEP.BAT' '*DISK D' '*PARM .BAT' '*PARM .DOC' > "$c/BAT.CTL"
# DISK named with its extension: it still gets its switches.
ctl '*IPUT C:\UTIL\DISK.COM' '*OPUT EXTRUN.BAT' '*DISK C' '*PARM .OLD' '*TEST' > "$c/EXT.CTL"
# A colon after the dot keeps no directory: the extension ".:" is dropped, the switches are not.
ctl '*IPUT C:\UTIL\DISK.:' '*OPUT EXT2RUN.BAT' '*DISK C' '*PARM .OLD' '*TEST' > "$c/EXT2.CTL"

# Old batch files that a run must not start: each would erase its victim file.
long_input='C:'
for i in $(seq 1 30); do long_input+='\.'; done
long_input+='\UTIL\DISK'
long_output=LONG_NAME_OF_A_BATCH_FILE_0123456789.BAT
ctl '*IPUT C:\UTIL\DISK' '*OPUT OLD1.BAT' '*DISK C' > "$c/OLD1.CTL"
ctl "*IPUT $long_input" "*OPUT $long_output" '*DISK C' '*PARM .BAK' > "$c/OLD2.CTL"
ctl '*IPUT C:\UTIL\DISK' '*OPUT OLD3.BAT' '*DISK C:' '*PARM .BAK' > "$c/OLD3.CTL"
ctl '*IPUT C:\UTIL\DISK' '*OPUT OLD4' '*DISK C' '*PARM .BAK' > "$c/OLD4.CTL"
ctl '*IPUT C:\UTIL\DISK' '*OPUT OLD5.BAT' '*DISK C' '*PARM .BAK' > "$c/OLD5.CTL"
for n in 1 2 3 4 5; do printf 'victim %d' "$n" > "$c/VICTIM$n.TXT"; done
ctl '@ECHO OFF' 'IF "%1"=="ERASE" DEL C:\VICTIM1.TXT' > "$c/OLD1.BAT"
ctl '@ECHO OFF' 'IF "%1"=="ERASE" DEL C:\VICTIM2.TXT' > "$c/$long_output"
ctl '@ECHO OFF' 'IF "%1"=="ERASE" DEL C:\VICTIM3.TXT' > "$c/OLD3.BAT"
ctl '@ECHO OFF' 'IF "%1"=="ERASE" DEL C:\VICTIM4.TXT' > "$c/OLD4.BAT"
# OLD5.BAT is written afresh, but the runner would start OLD5.COM before it.
cp "$dos/SHOWARGS.COM" "$c/OLD5.COM"

"$run_dosbox" --drive C "$c" --drive D "$d" "${more_drives[@]}" "$here/run_cleaner.bat" "$results" \
  "$dos/TIDYSWP.COM" "$dos/SCRDUMP.COM" "$here/oldcase.bat"
