#!/usr/bin/env bash
# DISK on a full disk, in DOSBox: test builds of DISK.COM whose disk has room for a given number
# of bytes of the listing (DISKR<room>.COM) list a tree into a file on standard output. Each must
# leave the longest run of whole lines that fits (a partial line taken back by the zero-count
# write that cuts a file), and end with error level 1; one with room for all of it lists all of it
# and ends with 0, as DISK.COM does.
#   disk_full.sh RUN_DOSBOX RESULT_DIR DISK.COM DISKR*.COM
set -euo pipefail
run_dosbox=$1 results=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/diskfull_XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/SUB/DEEPER"
for name in REPORT.BAK OLD.BAK SUB/OLD.BAK SUB/NOTES.BAK SUB/DEEPER/A.BAK SUB/KEEP.TXT; do
  printf 'x' >"$work/tree/$name"
done
{
  printf '@ECHO OFF\r\n'
  for program in "$@"; do
    name=$(basename "$program" .COM)
    printf '%s /T/B *.BAK > %s.OUT\r\nCALL LEVEL.BAT %s.LVL\r\n' "$name" "$name" "$name"
  done
} >"$work/RUN.BAT"
"$run_dosbox" --drive c "$work/tree" "$work/RUN.BAT" "$results" "$@"

# The whole listing is DISK.COM's; each test build must leave its longest run of whole lines
# within the room, and say so with its error level.
python3 - "$results" "$@" <<'CHECK'
import os, sys
results, programs = sys.argv[1], sys.argv[2:]
def read(name):
    with open(os.path.join(results, name), "rb") as f:
        return f.read()
whole = read("DISK.OUT")
if whole.count(b"\r\n") < 5:
    sys.exit("FAIL: DISK.COM's listing has %d lines" % whole.count(b"\r\n"))
failed = False
for program in programs:
    name = os.path.basename(program)[:-4]
    if name == "DISK":
        continue
    room = int(name[len("DISKR"):])
    got = read(name + ".OUT")
    level = read(name + ".LVL").strip()
    if room >= len(whole):
        expected, want = whole, b"0"
    else:
        end = whole.rfind(b"\r\n", 0, room)
        expected, want = (whole[:end + 2] if end >= 0 else b""), b"1"
    ok = got == expected and level == want
    failed = failed or not ok
    print("%s %s: room for %d of %d bytes: %d bytes left (%d expected), error level %s" %
          ("ok" if ok else "FAIL", name, room, len(whole), len(got), len(expected), level.decode()))
sys.exit(1 if failed else 0)
CHECK
