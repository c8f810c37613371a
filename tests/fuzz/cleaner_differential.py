#!/usr/bin/env python3
"""The cleaner's two targets against each other: random control files through the Linux tidysweep
(with DISK and dosbat) and through TIDYSWP.COM with DISK.COM in DOSBox with its own shell, each
over a fresh small tree of files on two drives of its own. What the user sees must agree: the
files left in both trees (the batch files written among them) byte for byte, the exit code and
error level, the screen the run left (characters and colours), and the drive current at the end.

  cleaner_differential.py BUILD_DIR [--files N] [--seed S] [--keep DIR]

The control files mix every keyword in any case and indentation, values run together with their
keyword or past their field, drives unmounted, written with a colon or a percent sign, tilde
codes, a variable, output names naming devices or ending in a colon, repeats past the limits,
empty and illegal records, and the three line ends (a last line ended by a lone carriage return
gives the end-of-file report). DISK is named by its path, with its extension, through a
variable, or not found. Variables that the two machines hold differently (PATH, COMSPEC, %0) are
never named, and no record names drive C:, where the programs live.

Two differences of the platforms are allowed, each with its reason: the order of the lines of a
batch file DISK wrote (in_any_order), and names longer than 8.3, which DOS cuts (short_name).
Exit code 0 when all agree, 1 when a case differs (its control file, both trees and both screens
are kept), 77 when DOSBox or faketime is missing."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

from differential_common import read, start

HERE = os.path.dirname(os.path.abspath(__file__))
RUN_DOSBOX = os.path.join(HERE, "..", "dos", "run_dosbox.sh")
FAKE_CLOCK = os.path.join(HERE, "..", "fake_clock.sh")
DAY = "2024-02-29"
# Two drives a case; D: to W: hold ten cases a DOSBox start. X: and Y: are never mounted.
LETTERS = "DEFGHIJKLMNOPQRSTUVW"
UNMOUNTED = "XY"
PER_START = len(LETTERS) // 2
# The reports that end a run before its cleaning pass.
STOPS = ["ERROR ON OPENING", "END OF FILE DETECTED", "MORE THEN 10", "ISN'T MOUNTED",
         "MORE THEN 1 ", "DOES NOT EXIST", "HAS NOT BEEN CREATED"]



# Code page 437 as the host's screen dump shows it: the control codes as their glyphs.
LOW_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a"
              "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192"
              "\u2190\u221f\u2194\u25b2\u25bc")


def cp437_text(data):
    out = []
    for b in data:
        if b < 0x20:
            out.append(LOW_GLYPHS[b])
        elif b == 0x7F:
            out.append("\u2302")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


# ---- The cases ------------------------------------------------------------------------------

EXTENSIONS = [".BAK", ".TMP", ".OLD", ".TXT", ".DOC", ".BAT", ".$$$", ".B~K", ""]
OUTPUTS = ["CLEANUP.BAT", "SWEEP.BAT", "C.BAT", "KEEP\\IN.BAT", "NOEXT", "LONGNAMEX.BAT",
           "X.BAT ", "", "NUL", "AUX.BAT", "X.BAT:", "50%.BAT", "~<.BAT"]


def tree(rng, letter):
    """A small tree of 8.3 names, some with the signs DOS allows in names: files of every
    extension in the root, in SUB, SUB\\DEEP, KEEP and a directory X.BAK whose name matches a
    pattern; sometimes an old batch file under an output name that would erase VICTIM.TXT if it
    were run."""
    files = {}
    for folder in ["", "SUB\\", "SUB\\DEEP\\", "KEEP\\", "X.BAK\\"]:
        if folder and rng.random() < 0.3:
            continue
        for _ in range(rng.randint(0, 4)):
            name = rng.choice(["A", "OLD", "NOTES", "X1", "DATA", "Z", "A&B", "X_1", "$", "A-B",
                               "A'B", "{X}", "!", "#1"]) + rng.choice(EXTENSIONS)
            files[folder + name] = ("%s %s%s\r\n" % (letter, folder, name)).encode()
    if rng.random() < 0.3:
        files["VICTIM.TXT"] = b"victim\r\n"
        files[rng.choice(OUTPUTS[:3])] = (
            '@ECHO OFF\r\nIF "%%1"=="ERASE" DEL %s:\\VICTIM.TXT\r\n' % letter).encode()
    return files


def drive_value(rng, own):
    letter = rng.choice(own)
    return rng.choice([letter, letter, letter, letter.lower(), letter + ":", "   " + letter,
                       "~%d" % ord(letter), letter + "X", rng.choice(UNMOUNTED), "", letter + "%",
                       letter + "%%"])


def extension_value(rng):
    return rng.choice(EXTENSIONS[:-1] + [".bak", ".~66AK", ".BACKUPFILE", ".*", "", ".B%%K",
                                         ".%2", ".A B"])


def record(rng, own):
    kind = rng.randrange(20)
    blanks = rng.choice(["", "", "", " ", "  ", "\t"])
    gap = rng.choice([" ", " ", " ", "", "   "])

    def keyword(word):
        return word.lower() if rng.random() < 0.15 else word

    if kind < 4:
        return blanks + keyword("*DISK") + gap + drive_value(rng, own)
    if kind < 8:
        return blanks + keyword("*PARM") + gap + extension_value(rng)
    if kind < 10:
        return blanks + keyword("*IPUT") + gap + rng.choice(
            ["C:\\UTIL\\DISK"] * 6 + ["C:\\UTIL\\DISK.COM", "%TOOLS%\\DISK", "c:\\util\\disk",
                                      "C:\\UTIL\\NODISK", ""])
    if kind < 12:
        return blanks + keyword("*OPUT") + gap + rng.choice(OUTPUTS)
    if kind < 14:
        return blanks + rng.choice(["*TEST", "*TESTING", "*TEST NOW", "*test"])
    if kind < 16:
        return blanks + rng.choice(["*END", "*END", "*END ", "*ENDE", "*end"])
    return blanks + rng.choice(["", "   ", "REM", "*DISC D", "*PAR", "*", "%2", "~42DISK",
                                "<RED>X"])


def control_file(rng, own):
    lines = []
    # Most files are well formed, so that the cleaning pass runs.
    if rng.random() < 0.8:
        lines.append("*IPUT " + rng.choice(["C:\\UTIL\\DISK"] * 4 + ["%TOOLS%\\DISK"]))
        lines.append("*OPUT " + rng.choice(OUTPUTS[:3]))
        for _ in range(rng.randint(1, 2)):
            lines.append("*DISK " + rng.choice(own))
        for _ in range(rng.randint(0, 3)):
            lines.append("*PARM " + rng.choice(EXTENSIONS[:-1]))
        if rng.random() < 0.3:
            lines.append("*TEST")
        for _ in range(rng.choice([0, 0, 1, 2])):
            lines.insert(rng.randint(0, len(lines)), record(rng, own))
    else:
        for _ in range(rng.randint(0, 14)):
            lines.append(record(rng, own))
    if rng.random() < 0.03:
        lines += ["*DISK " + rng.choice(own)] * 11
    if rng.random() < 0.03:
        lines += ["*PARM .BAK"] * 11
    if rng.random() < 0.1:
        rng.shuffle(lines)
    ends = [rng.choice(["\r\n"] * 40 + ["\n"]) for _ in lines]
    if ends and rng.random() < 0.1:
        ends[-1] = rng.choice(["", "\r"])
    return "".join(line + end for line, end in zip(lines, ends)).encode("latin-1")


# ---- The runs -------------------------------------------------------------------------------

def write_tree(root, files):
    os.makedirs(root, exist_ok=True)
    for name, data in files.items():
        path = os.path.join(root, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def snapshot(root):
    """Every entry below root: directories as None, files by their bytes."""
    entries = {}
    for folder, dirs, names in os.walk(root):
        for d in dirs:
            entries[os.path.relpath(os.path.join(folder, d), root)] = None
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                entries[os.path.relpath(path, root)] = f.read()
    return entries


def host_screen(path):
    data = read(path)
    if data is None:
        return None
    lines = data.decode("utf-8", errors="replace").split("\n")
    return lines[:50]


def dos_screen(path):
    data = read(path)
    if data is None:
        return None
    lines = data.split(b"\r\n")
    return [cp437_text(line) for line in lines[:25]] + [l.decode() for l in lines[25:50]]


def host_run(build, case, scratch, n):
    work = os.path.join(scratch, "host%03d" % n)
    c = os.path.join(work, "c")
    os.makedirs(os.path.join(c, "UTIL"))
    shutil.copy(os.path.join(build, "standins", "disk", "disk"), os.path.join(c, "UTIL", "DISK"))
    with open(os.path.join(c, "CASE%03d.CTL" % n), "wb") as f:
        f.write(case["control"])
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
           "DOSHOST_FAST_CLOCK": "1", "DOSHOST_SOUND": "off", "DOSHOST_DRIVE_C": c,
           "COMSPEC": os.path.join(build, "standins", "shell", "dosbat"), "TOOLS": "C:\\UTIL",
           "DOSHOST_SCREEN_DUMP": os.path.join(work, "screen.txt"),
           "ASAN_OPTIONS": "verify_asan_link_order=0"}
    for letter in case["letters"]:
        write_tree(os.path.join(work, letter), case["trees"][letter])
        env["DOSHOST_DRIVE_" + letter] = os.path.join(work, letter)
    done = subprocess.run([FAKE_CLOCK, DAY + " 10:00:00",
                           os.path.join(build, "tidysweep", "tidysweep"), "CASE%03d.CTL" % n],
                          cwd=c, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, check=False, timeout=120)
    return {"level": str(done.returncode),
            "screen": host_screen(os.path.join(work, "screen.txt")),
            "trees": {l: snapshot(os.path.join(work, l)) for l in case["letters"]},
            "current": "C"}


def dos_start(build, cases, first, scratch):
    """One DOSBox start for cases[first:first + PER_START]; their results by case number."""
    group = list(range(first, min(first + PER_START, len(cases))))
    inputs = os.path.join(scratch, "dos_in%03d" % first)
    os.makedirs(os.path.join(inputs, "UTIL"))
    shutil.copy(os.path.join(build, "dos", "DISK.COM"), os.path.join(inputs, "UTIL", "DISK.COM"))
    batch = ["@ECHO OFF", "SET TOOLS=C:\\UTIL"]
    drives = []
    for n in group:
        with open(os.path.join(inputs, "CASE%03d.CTL" % n), "wb") as f:
            f.write(cases[n]["control"])
        for letter in cases[n]["letters"]:
            root = os.path.join(scratch, "tree%03d%s" % (n, letter))
            write_tree(root, cases[n]["trees"][letter])
            drives += ["--drive", letter, root]
        # The run, its error level and screen, then a file on the drive current after it, so
        # that a drive left current shows in that drive's tree; C: made current for the next.
        batch += ["TIDYSWP CASE%03d.CTL" % n, "CALL C:\\LEVEL.BAT C:\\L%03d.LVL" % n,
                  "C:\\SCRDUMP C:\\S%03d.SCR" % n, "ECHO X>H%03d.HER" % n, "C:"]
    batch_file = os.path.join(scratch, "RUN%03d.BAT" % first)
    with open(batch_file, "w") as f:
        f.write("\r\n".join(batch) + "\r\n")
    results = os.path.join(scratch, "dos_out%03d" % first)
    env = dict(os.environ, DOSBOX_TIMEOUT=str(120 + 20 * len(group)))
    done = subprocess.run([RUN_DOSBOX, "--date", DAY] + drives +
                          ["--drive", "C", inputs, batch_file, results,
                           os.path.join(build, "dos", "TIDYSWP.COM"),
                           os.path.join(build, "dos", "SCRDUMP.COM")],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        raise RuntimeError(done.stdout.decode(errors="replace"))
    out = {}
    for n in group:
        level = read(os.path.join(results, "L%03d.LVL" % n))
        trees = {}
        current = "C" if os.path.exists(os.path.join(results, "H%03d.HER" % n)) else "?"
        for letter in cases[n]["letters"]:
            root = results + "_" + letter.lower()
            here = os.path.join(root, "H%03d.HER" % n)
            if os.path.exists(here):
                current = letter
                os.remove(here)
            trees[letter] = snapshot(root)
        out[n] = {"level": level.decode().strip() if level else None,
                  "screen": dos_screen(os.path.join(results, "S%03d.SCR" % n)),
                  "trees": trees, "current": current}
    return out


def in_any_order(data):
    """A batch file DISK wrote, its erase lines sorted within each run's part: DISK lists a
    directory in the order the platform's directory search gives, which is DOS's (DOSBox's) own
    on one target and the Linux file system's on the other; what is erased is the same."""
    if data is None or b"REM DISK" not in data:
        return data
    pieces = data.split(b"@ECHO OFF\r\n")
    for n in range(1, len(pieces)):
        lines = pieces[n].split(b"\r\n")
        pieces[n] = b"\r\n".join(lines[:1] + sorted(lines[1:]))
    return b"@ECHO OFF\r\n".join(pieces)


def short_name(path):
    """A path as a DOS file system stores it: each name cut to eight characters and an extension
    of three. DOS cuts a longer name on every call that takes one, so a run that creates
    LONGNAMEX.BAT and then runs it meets LONGNAME.BAT both times; Linux keeps the name as given,
    so there too both meet one file. The same file, under the name its platform holds."""
    parts = []
    for part in path.split(os.sep):
        base, dot, extension = part.partition(".")
        parts.append(base[:8] + dot + extension[:3])
    return os.sep.join(parts)


def differences(host, dos):
    found = []
    for what in ["level", "current", "screen"]:
        if host[what] is None or dos[what] is None or host[what] != dos[what]:
            found.append(what)
    for letter in host["trees"]:
        h = {short_name(name): data for name, data in host["trees"][letter].items()}
        d = dos["trees"][letter]
        for name in sorted(set(h) | set(d)):
            if in_any_order(h.get(name, b"missing")) != in_any_order(d.get(name, b"missing")):
                found.append("%s:\\%s" % (letter, name))
    return found


def keep_case(keep, n, case, host, dos):
    os.makedirs(keep, exist_ok=True)
    with open(os.path.join(keep, "case%03d.ctl" % n), "wb") as f:
        f.write(case["control"])
    for label, run in [("host", host), ("dos", dos)]:
        with open(os.path.join(keep, "case%03d.%s.screen" % (n, label)), "w") as f:
            f.write("\n".join(run["screen"] or []) + "\n")
        with open(os.path.join(keep, "case%03d.%s.level" % (n, label)), "w") as f:
            f.write("%s, current drive %s\n" % (run["level"], run["current"]))
        for letter, entries in run["trees"].items():
            root = os.path.join(keep, "case%03d.%s.%s" % (n, label, letter))
            for name, data in entries.items():
                path = os.path.join(root, name)
                if data is None:
                    os.makedirs(path, exist_ok=True)
                else:
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(data)


def main():
    started = start(__doc__, sys.argv[1:], {"--files": "12", "--seed": "1", "--keep": ""})
    if isinstance(started, int):
        return started
    build, options = started
    rng = random.Random(int(options["--seed"]))
    cases = []
    for n in range(int(options["--files"])):
        own = LETTERS[2 * (n % PER_START):2 * (n % PER_START) + 2]
        cases.append({"letters": own, "trees": {l: tree(rng, l) for l in own},
                      "control": control_file(rng, own)})

    scratch = tempfile.mkdtemp(prefix="cleaner_differential_")
    try:
        dos = {}
        for first in range(0, len(cases), PER_START):
            dos.update(dos_start(build, cases, first, scratch))
        differing = 0
        kinds = {"erased": 0, "test runs": 0, "stopped": 0}
        keep = options["--keep"]
        for n, case in enumerate(cases):
            host = host_run(build, case, scratch, n)
            kinds["erased"] += any(name.replace("\\", os.sep) not in host["trees"][l]
                                   for l in case["letters"] for name in case["trees"][l])
            screen = "\n".join(host["screen"] or [])
            kinds["test runs"] += "TESTMODE" in screen
            kinds["stopped"] += any(stop in screen for stop in STOPS)
            found = differences(host, dos[n])
            if found:
                differing += 1
                keep = keep or tempfile.mkdtemp(prefix="cleaner_differential_kept_")
                keep_case(keep, n, case, host, dos[n])
                print("case %d differs in %s; kept in %s" % (n, ", ".join(found), keep))
        print("%d control files over %d drives (%s): %s" %
              (len(cases), 2 * len(cases),
               ", ".join("%d %s" % (count, kind) for kind, count in kinds.items()),
               "every tree, batch file, error level and screen agrees" if differing == 0
               else "%d cases differ" % differing))
        return 1 if differing else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
