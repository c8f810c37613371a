#!/usr/bin/env bash
# bootcheck on the host, headless: each case a data or control file, the checker's words, the exit
# code and texts its output must (and must not) hold; the worked example's whole output against
# the file kept in expected/. No case may change, create or erase a file.
set -euo pipefail
checker=$(realpath "$1")
disk=$(realpath "$2")
expected=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
crlf() { printf '%s\r\n' "$@"; }
tree_state() { (cd "$work" && find . -path ./out -prune -o -print0 | sort -z | xargs -0 ls -ld --time-style=+%s; \
  find . -path ./out -prune -o -type f -print0 | sort -z | xargs -0 md5sum); }

# run NAME CODE WORDS... : the checker in $work/c with $work/d as drive D:; output in out/NAME
run() {
  local name=$1 code=$2; shift 2
  local before after rc=0
  before=$(tree_state)
  (cd "$work/c" && env DOSHOST_DRIVE_D="$work/d" "${runner[@]}" "$checker" "$@" \
     >"$work/out/$name" 2>"$work/out/$name.err" </dev/null) || rc=$?
  after=$(tree_state)
  [ "$rc" -eq "$code" ] || fail "$name: exit code $rc, expected $code"
  [ "$before" = "$after" ] || fail "$name: the checker changed the files"
  last=$name
}
has() { grep -qF -- "$1" "$work/out/$last" || fail "$last: the output lacks: $1"; }
lacks() { if grep -qF -- "$1" "$work/out/$last"; then fail "$last: the output holds: $1"; fi; }

mkdir -p "$work/c/sub" "$work/d" "$work/out"
runner=()

# ---- The scheduler's data file ---------------------------------------------------------------
cp "$expected/ROTAPLAN.DAT" "$work/c/"
run example 0 ROTAPLAN.DAT 01-10-1995
cmp -s <(tr -d '\r' <"$work/out/example") "$expected/example.txt" ||
  { diff <(tr -d '\r' <"$work/out/example") "$expected/example.txt" || true; fail "example: the output differs"; }
runner=(env ASAN_OPTIONS=verify_asan_link_order=0 "$(realpath "$(dirname "$0")/../fake_clock.sh")" '1995-01-10 12:00:00')
run example_today 0
cmp -s "$work/out/example" "$work/out/example_today" || fail "example_today: today is not the default date"
runner=()
crlf '*OLD    01-09-1995' 'ECHO one-time job' >"$work/c/OLD.DAT"
run old_line 1 OLD.DAT 01-10-1995
has "     1  WARNING: OLD DATA PRESENT: *OLD DETECTED"; has "job, section off"
has "     1  *OLD LINE: ITS ALARM SOUNDS AT EVERY BOOT; THE LINE CAN BE REMOVED"

crlf '*DAILY 01-01-1995' '*DAILLY 01-01-1995' 'ECHO a' >"$work/c/SPELL.DAT"
run misspelt_keyword 1 SPELL.DAT 01-10-1995
has "*DAILLY LOOKS LIKE A MISSPELT *DAILY: READ AS A JOB LINE"
printf '*WEEKLY\t01-01-1995\r\n*END \r\n' >"$work/c/TAB.DAT"
run tab_after_keyword 1 TAB.DAT 01-10-1995
has "*WEEKLY IS FOLLOWED BY A TAB"; lacks "*END IS FOLLOWED"
crlf '*YEARLY 13-01-1995' '*MONTHLY 01-01-95' '*DATE 1/5/1995' '*DAILY' >"$work/c/DATES.DAT"
run unreadable_dates 1 DATES.DAT 01-10-1995
has "LINE 1: DATE NOT READABLE: 13-01-1995"; has "LINE 2: DATE NOT READABLE: 01-01-95"
has "LINE 3: DATE NOT READABLE: 1/5/1995"; has "LINE 4: DATE NOT READABLE"
has "     4  NO DATE AFTER THE KEYWORD; THE FIVE FORMS READ:"; has "     1  THE DATE IS NONE OF THE FIVE FORMS"
has "MM-DD-YYYY, M-DD-YYYY, MM-D-YYYY, M-D-YYYY, MM?DD?YYYY"
crlf '*YEARLY 02/30/2026' '*MONTHLY 04-31-2026' '*DAILY 02-29-2028' '*DAILY 02-29-2100' >"$work/c/DAYS.DAT"
run impossible_days 1 DAYS.DAT 01-10-2026
has "     1  02-30-2026 IS A DAY ITS MONTH DOES NOT HAVE"; has "     2  04-31-2026 IS A DAY"
lacks "02-29-2028 IS A DAY"; has "     4  02-29-2100 IS A DAY"; has "*YEARLY 02-30-2026: not due, off"
crlf '*PASS' 'ECHO %BOOTCHECK_SET% %BOOTCHECK_UNSET% %1 %%X%% 100%' >"$work/c/NAMES.DAT"
runner=(env BOOTCHECK_SET=yes)
run unset_names 1 NAMES.DAT 01-10-1995
runner=()
has "     2  %BOOTCHECK_UNSET% IS NOT SET NOW: IT EXPANDS TO NOTHING"; lacks "%BOOTCHECK_SET% IS NOT"
lacks "%X%% IS NOT"; lacks "%1 IS NOT"
printf '*PASS\rECHO one\r\nECHO two\r\n' >"$work/c/CR.DAT"
run lone_return 1 CR.DAT 01-10-1995
has "     1  ENDS IN A CARRIAGE RETURN WITHOUT A LINE FEED: WHAT FOLLOWS IS THE NEXT LINE"
has "*PASS, section on"; lacks "     2  ENDS IN"
long=$(printf 'x%.0s' $(seq 1 130))
crlf '*PASS' "ECHO $long" >"$work/c/LONGON.DAT"
run long_line_on 2 LONGON.DAT 01-10-1995
has "LINE 2 OVER 121 CHARACTERS: LEFT OUT OF ROTAPLAN.BAT!"; has "THE SCHEDULER WOULD STOP OR LOSE A LINE"
crlf '*END' "ECHO $long" >"$work/c/LONGOFF.DAT"
run long_line_off 1 LONGOFF.DAT 01-10-1995
has "LINE 2 OVER 121 CHARACTERS: KEPT WHOLE"; has "ECHO $long"
crlf '*PASS' 'FOR %%F IN (*.TXT) DO TYPE %%F' 'ECHO ~65' '*END' 'ECHO %%off' >"$work/c/SEQ.DAT"
run expanded_sequences 1 SEQ.DAT 01-10-1995
has '     2  "%%" VANISHES IN ROTAPLAN.BAT'; has '     3  "~NN" BECOMES ONE CHARACTER'; lacks '     5  "%%"'
has 'FOR F IN (*.TXT) DO TYPE F'; has 'FOR %%F IN (*.TXT) DO TYPE %%F'
crlf 'MENU ONE' 'ECHO one' '*CHOICE ONE TWO THREE' 'MENU TWO' 'ECHO two' >"$work/c/MENU.DAT"
run menu_not_picked 1 MENU.DAT 01-10-1995
has "     1  MENU LINE WITH NO *CHOICE OR *READ BEFORE IT"; has "none picked"
batch() { sed -n '/ROTAPLAN.BAT WOULD HOLD/,/^\r*$/p' "$work/out/$last"; }
if batch | grep -q "ECHO"; then fail "menu_not_picked: a MENU section ran"; fi
run menu_picked 1 MENU.DAT 01-10-1995 /P:2
has "menu: 1=ONE  2=TWO  5=THREE; picked 2"; has "MENU, section on"
batch | grep -q "ECHO two" || fail "menu_picked: ECHO two not in ROTAPLAN.BAT"
if batch | grep -q "ECHO one"; then fail "menu_picked: the MENU section before the menu ran"; fi
printf '*PASS\r\nECHO kept\r\n\x1aECHO lost\r\n' >"$work/c/CTRLZ.DAT"
run ctrl_z 2 CTRLZ.DAT 01-10-1995
has "A CTRL-Z ENDS THE DATA FILE AFTER LINE 2"; lacks "ECHO lost"
printf '*PASS\r\nECHO kept\r\n\x1a' >"$work/c/EOF.DAT"
run ctrl_z_at_end 0 EOF.DAT 01-10-1995
# A start-up batch file beside the data file that runs the scheduler by its bare name finds the
# ROTAPLAN.BAT of the last run first; named in full, or with the program beside it, it does not.
mkdir -p "$work/c/jobs"
crlf '*PASS' 'ECHO every run' >"$work/c/jobs/ROTAPLAN.DAT"
crlf '@ECHO OFF' 'ROTAPLAN' 'CALL ROTAPLAN.BAT' ' @ call rotaplan > NUL' 'ROTAPLAN.COM' 'U:\ROTAPLAN' \
  'REM ROTAPLAN' >"$work/c/jobs/STARTUP.BAT"
run bare_name 1 'JOBS\ROTAPLAN.DAT' 01-10-1995
has "STARTUP.BAT LINE 2 RUNS ROTAPLAN BY ITS BARE NAME"; has "STARTUP.BAT LINE 4 RUNS ROTAPLAN"
for line in 3 5 6 7; do lacks "LINE $line RUNS ROTAPLAN"; done
touch "$work/c/jobs/ROTAPLAN.COM"
run bare_name_program_beside 0 'JOBS\ROTAPLAN.DAT' 01-10-1995
rm "$work/c/jobs/ROTAPLAN.COM"
# On the host the program beside it may be the scheduler itself, as an executable without extension.
printf '#!/bin/sh\n' >"$work/c/jobs/rotaplan"; chmod +x "$work/c/jobs/rotaplan"
run bare_name_host_program_beside 0 'JOBS\ROTAPLAN.DAT' 01-10-1995
rm -r "$work/c/jobs"
run missing_file 1 NONE.DAT 01-10-1995
has "IT DOES NOT EXIST"
run bad_date 2 ROTAPLAN.DAT 1995-01-10
has "IS NOT ONE THE SCHEDULER READS"
run bad_switch 2 ROTAPLAN.DAT /X
has "BOOTCHK [data-file [MM-DD-YYYY]]"

# ---- The cleaner's control file ----------------------------------------------------------------
cp "$disk" "$work/c/DISK"
crlf 'x' >"$work/c/OLD.BAK"; crlf 'x' >"$work/c/sub/more.bak"; crlf 'x' >"$work/c/KEEP.TXT"
crlf 'x' >"$work/d/D.TMP"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C' '*DISK D' '*PARM .BAK' '*PARM .TMP' '*END' >"$work/c/CLEAN.CTL"
run clean 0 /C CLEAN.CTL
has "  drives:      C, D"; has "  extensions:  .BAK, .TMP"; has "  test mode:   off"
has "  C:\DISK/T/B *.BAK >C:\CLEANUP.BAT"; has "  C:\DISK/T/B *.TMP >>D:\CLEANUP.BAT"
has "  D:\CLEANUP.BAT ERASE >NUL"; has "  (make C: current again)"
has 'IF "%1"=="ERASE" DEL C:\OLD.BAK'; has 'IF "%1"=="ERASE" DEL C:\sub\more.bak'
has 'IF "%1"=="ERASE" DEL D:\D.TMP'; lacks "KEEP.TXT"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C' '*PARM %2' '*TEST' >"$work/c/WORDS.CTL"
run cleaner_words 0 /C WORDS.CTL .TXT
has "  extensions:  .TXT"; has 'DEL C:\KEEP.TXT'; has "NO FILESDELETED: TESTMODE!!!!"; lacks "ERASE >NUL"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISKC' '*PARM .BAK' '*END ' '*TEST' >"$work/c/ILLEGAL.CTL"
run illegal_keyword 1 /C ILLEGAL.CTL
has "ILLEGAL KEYWORD IN CONTROL FILE: *END"; has "RECORD SKIPPED"; has "  drives:      C"
# The cleaner's reports in a check are the checker's output, not a start-up's log.
if grep -qF "ILLEGAL KEYWORD" "$work/out/$last.err"; then fail "$last: the cleaner's report was logged"; fi
crlf '*IPUT C:\DISK' '*DISK Q' '*PARM .BAK' >"$work/c/NOTMOUNTED.CTL"
run drive_not_mounted 2 /C NOTMOUNTED.CTL
has "YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED: Q"; has "THE CLEANER WOULD STOP HERE WITH EXIT CODE 0"
crlf '*IPUT C:\NODISK' '*OPUT CLEANUP.BAT' '*DISK C' '*PARM .BAK' >"$work/c/NODISK.CTL"
run disk_missing 2 /C NODISK.CTL
has "UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"; lacks "DISK WOULD LIST"
# A "%" left at the end of *IPUT would take DISK's switches with it when the runner expands the line.
crlf '*IPUT C:\DISK%' '*OPUT CLEANUP.BAT' '*DISK C' '*PARM .BAK' >"$work/c/PERCENT.CTL"
run disk_percent 2 /C PERCENT.CTL
has "UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"; lacks "DISK WOULD LIST"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C' >"$work/c/NOPARM.CTL"
run no_extension 2 /C NOPARM.CTL
has "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP' '*DISK C' '*PARM .BAK' >"$work/c/NOBAT.CTL"
run output_not_a_batch_file 2 /C NOBAT.CTL
has "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!"; lacks "CLEANUP ERASE"
# Every batch file the cleaner's ">" could not make is a stop of the cleaner, and so of the preview.
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK C:' '*PARM .BAK' >"$work/c/COLON.CTL"
run drive_with_colon 2 /C COLON.CTL
has "the batch file C::\CLEANUP.BAT cannot be made"; has "(*DISK names a drive by its letter alone"
has "YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!"; lacks "ERASE >NUL"
crlf '*IPUT C:\DISK' '*OPUT CLEANUP.BAT' '*DISK @' '*PARM .BAK' >"$work/c/AT.CTL"
run drive_not_a_letter 2 /C AT.CTL
has "the batch file @:\CLEANUP.BAT cannot be made"; lacks "ERASE >NUL"
crlf '*IPUT C:\DISK' '*OPUT NOSUB\X.BAT' '*DISK D' '*PARM .BAK' >"$work/c/NOSUB.CTL"
run output_directory_missing 2 /C NOSUB.CTL
has "the batch file D:\NOSUB\X.BAT cannot be made"; has "no such drive or directory"; lacks "(*DISK names"
crlf '*IPUT C:\DISK' '*OPUT C:\X.BAT' '*DISK D' '*PARM .BAK' >"$work/c/OPUTDRIVE.CTL"
run output_with_drive 2 /C OPUTDRIVE.CTL
has "the batch file D:\C:\X.BAT cannot be made"; lacks "ERASE >NUL"
mkdir "$work/d/X.BAT"
crlf '*IPUT C:\DISK' '*OPUT X.BAT' '*DISK D' '*PARM .BAK' >"$work/c/OPUTDIR.CTL"
run output_is_a_directory 2 /C OPUTDIR.CTL
has "a directory, a link or a file that may not be replaced has its name"
crlf '*IPUT C:\DISK' '*OPUT NOSUB\X.BAT' '*DISK D' '*PARM .BAK' '*TEST' >"$work/c/NOSUBTEST.CTL"
run output_directory_missing_test_run 1 /C NOSUBTEST.CTL
has "so DISK's list would go to the screen"; has "NO FILESDELETED: TESTMODE!!!!"
rmdir "$work/d/X.BAT"
printf '*IPUT C:\\DISK\r\n*OPUT CLEANUP.BAT\r*DISK C\r\n*PARM .BAK\r\n*TEST\r\n' >"$work/c/CR.CTL"
run lone_return_record 1 /C CR.CTL
has "RECORD 2 ENDS IN A CARRIAGE RETURN WITHOUT A LINE FEED: WHAT FOLLOWS IS THE NEXT ONE"
has "  drives:      C"
# The manual page's example: the start-up's own control file, DISK on U: as the unit maps it.
cp "$expected/../../../examples/startup/TIDYSWP.CTL" "$work/c/STARTUP.CTL"
runner=(env DOSHOST_DRIVE_U="$(dirname "$disk")")
run startup_example 0 /C STARTUP.CTL
runner=()
has "  U:\DISK/T/B *.BAK >D:\CLEANUP.BAT"; has "NO FILESDELETED: TESTMODE!!!!"
run no_control_file 2 /C NONE.CTL
has "ERROR ON OPENING CONTROL FILE: CHECK PATHNAME!!"; has "EXIT CODE 1"
for err in "$work"/out/*.err; do
  [ -s "$err" ] && [ "$(basename "$err")" != clean.err ] && { echo "--- $(basename "$err")"; cat "$err"; }
done

[ "$failures" -eq 0 ] && echo "every case passed"
exit $((failures > 0))
