#!/usr/bin/env python3
"""The two targets against each other: random data files through the Linux rotaplan and
through ROTAPLAN.COM in DOSBox, on the same day; ROTAPLAN.BAT, ROTAPLAN.TMP and the rewritten
ROTAPLAN.DAT must agree byte for byte.

  differential.py BUILD_DIR [--files N] [--large N] [--seed S] [--keep DIR]

BUILD_DIR is a build of the project (rotaplan/rotaplan, dos/ROTAPLAN.COM). The data files mix
every keyword and date form, blanks, percent and tilde sequences, long lines, lone line feeds
and carriage returns, Ctrl-Z; --large of them are about 64 KiB. Variables that the two machines
hold differently (PATH, COMSPEC, %0) are never named. Exit code 0 when all agree, 1 when one
differs (its data file and both results are named), 77 when DOSBox or faketime is missing."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

from differential_common import read, start

DAY = "2024-02-29"
HERE = os.path.dirname(os.path.abspath(__file__))
RUN_DOSBOX = os.path.join(HERE, "..", "dos", "run_dosbox.sh")
OUTPUTS = ["ROTAPLAN.BAT", "ROTAPLAN.TMP", "ROTAPLAN.DAT"]


def date_text(rng):
    year = rng.choice([1980, 1995, 2023, 2024, 2025, 2099, 2107, rng.randint(1975, 2110)])
    month = rng.choice([1, 2, 3, 12, rng.randint(0, 13)])
    day = rng.choice([1, 28, 29, 30, 31, rng.randint(0, 32)])
    form = rng.randrange(7)
    if form == 0:
        return "%02d-%02d-%04d" % (month, day, year)
    if form == 1:
        return "%d-%d-%04d" % (month, day, year)
    if form == 2:
        return "%02d/%02d/%04d" % (month, day, year)
    if form == 3:
        return "%02d-%02d-%02d" % (month, day, year % 100)
    if form == 4:
        return "%d-%02d-%04d words after" % (month, day, year)
    if form == 5:
        return rng.choice(["", "today", "1-1-1", "02-29-2024", "02-28-2024", "03-01-2024"])
    return "%02d%s%02d%s%04d" % (month, rng.choice("-/. x"), day, rng.choice("-/. x"), year)


def job_text(rng):
    pieces = ["ECHO", "DEL", "COPY A B", "%X%", "%%", "%1", "~65", "~<RED>", "<GREEN>", ">",
              "x", "  ", "\t", "PATH", "MENU", "*PASS", "~", "%", "~126", "%X", "*DAILY"]
    return " ".join(rng.choice(pieces) for _ in range(rng.randint(0, 8)))


def data_line(rng):
    kind = rng.randrange(10)
    blanks = rng.choice(["", "", "", " ", "   ", "\t"])
    if kind < 4:
        keyword = rng.choice(["*DAILY", "*WEEKLY", "*MONTHLY", "*YEARLY", "*DATE"])
        if rng.random() < 0.2:
            keyword = keyword.lower()
        return blanks + keyword + rng.choice([" ", "  ", " "]) + date_text(rng)
    if kind == 4:
        return blanks + rng.choice(["*END", "*OLD    01-01-1995", "*PASS", "*END  ", "*pass",
                                    "MENU ONE", "*DAILY\t01-01-1990"])
    if kind == 5:
        return ""
    if kind == 6 and rng.random() < 0.3:
        return blanks + "ECHO " + "L" * rng.randint(110, 200)
    return blanks + job_text(rng)


def data_file(rng, size):
    out = []
    length = 0
    while length < size:
        line = data_line(rng)
        end = rng.choice(["\r\n"] * 12 + ["\n", "\r"])
        out.append(line + end)
        length += len(line) + len(end)
    text = "".join(out)
    if rng.random() < 0.05:
        text += "\x1a"
    return text.encode("latin-1")


def host_run(rotaplan, data, work):
    os.makedirs(work)
    with open(os.path.join(work, "ROTAPLAN.DAT"), "wb") as f:
        f.write(data)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
           "DOSHOST_FAST_CLOCK": "1", "DOSHOST_SOUND": "off",
           "ASAN_OPTIONS": "verify_asan_link_order=0"}
    fake_clock = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fake_clock.sh")
    subprocess.run([fake_clock, DAY + " 10:00:00", rotaplan], cwd=work, env=env,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return {name: read(os.path.join(work, name)) for name in OUTPUTS}


def main():
    started = start(__doc__, sys.argv[1:], {"--files": "20", "--large": "2", "--seed": "1", "--keep": ""})
    if isinstance(started, int):
        return started
    build, options = started
    rotaplan = os.path.join(build, "rotaplan", "rotaplan")
    com = os.path.join(build, "dos", "ROTAPLAN.COM")
    rng = random.Random(int(options["--seed"]))
    count = int(options["--files"]) + int(options["--large"])
    cases = []
    for n in range(count):
        size = rng.randint(60000, 65000) if n >= int(options["--files"]) else rng.randint(0, 2500)
        cases.append(data_file(rng, size))

    scratch = tempfile.mkdtemp(prefix="differential_")
    try:
        dos_in = os.path.join(scratch, "dos_in")
        os.makedirs(dos_in)
        batch = ["@ECHO OFF"]
        for n, data in enumerate(cases):
            with open(os.path.join(dos_in, "D%03d.DAT" % n), "wb") as f:
                f.write(data)
            # Each case in turn: its data file under the data file's name, a run, and the
            # three files put aside under the case's number.
            batch += ["REN D%03d.DAT ROTAPLAN.DAT" % n, "ROTAPLAN > NUL",
                      "REN ROTAPLAN.BAT B%03d.OUT" % n, "REN ROTAPLAN.TMP T%03d.OUT" % n,
                      "REN ROTAPLAN.DAT A%03d.OUT" % n]
        batch_file = os.path.join(scratch, "RUN.BAT")
        with open(batch_file, "w") as f:
            f.write("\r\n".join(batch) + "\r\n")
        results = os.path.join(scratch, "dos_out")
        env = dict(os.environ, DOSBOX_TIMEOUT=str(120 + 20 * count))
        done = subprocess.run([RUN_DOSBOX, "--date", DAY, "--speed", "16", batch_file, results,
                               com] + [os.path.join(dos_in, name) for name in os.listdir(dos_in)],
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0:
            print(done.stdout.decode(errors="replace"))
            return 1
        differing = 0
        keep = options["--keep"]
        for n, data in enumerate(cases):
            host = host_run(rotaplan, data, os.path.join(scratch, "host%03d" % n))
            dos = {"ROTAPLAN.BAT": read(os.path.join(results, "B%03d.OUT" % n)),
                   "ROTAPLAN.TMP": read(os.path.join(results, "T%03d.OUT" % n)),
                   "ROTAPLAN.DAT": read(os.path.join(results, "A%03d.OUT" % n))}
            for name in OUTPUTS:
                if host[name] is None or dos[name] is None or host[name] != dos[name]:
                    differing += 1
                    keep = keep or tempfile.mkdtemp(prefix="differential_kept_")
                    os.makedirs(keep, exist_ok=True)
                    for label, content in [("data", data), ("host", host[name]),
                                           ("dos", dos[name])]:
                        with open(os.path.join(keep, "case%03d.%s.%s" % (n, name, label)),
                                  "wb") as f:
                            f.write(content or b"")
                    print("case %d: %s differs (host %s bytes, DOS %s bytes); kept in %s" %
                          (n, name, len(host[name] or b""), len(dos[name] or b""), keep))
        sizes = sorted(len(data) for data in cases)
        print("%d data files (%d to %d bytes), %d of them about 64 KiB: %s" %
              (count, sizes[0], sizes[-1], int(options["--large"]),
               "every output agrees" if differing == 0 else "%d outputs differ" % differing))
        return 1 if differing else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
