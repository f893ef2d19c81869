#!/usr/bin/env python3
"""velmora-locate under the limits a system sets a process, each set in the
child before the program starts:

  threads  RLIMIT_NPROC: with no worker thread at all the program says so in
           one line, status 2, instead of aborting.
  memory   RLIMIT_AS: diff lists millions of differing inputs of one slice
           within an address space far smaller than they would take held
           (12 bytes each), and its rows are the --tsv file's.

    limits_runs.py threads|memory PROGRAM

RLIMIT_NPROC binds no root process, so as root the child first becomes a
user id that runs nothing else."""

import math
import os
import pathlib
import resource
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# A user id with no other process: the child is then its only one, and a
# limit of 1 lets no thread start.
LONE_UID = 61773
NOBODY_GID = 65534

ODSQRT = ["dck_one_div_sqrt@2.6.4-x86-64", "dck_one_div_sqrt@3.2.2-x86-64"]


def as_limited(nproc=None, address_space=None):
    def prepare():
        if nproc is not None:
            if os.geteuid() == 0:
                os.setgroups([])
                os.setgid(NOBODY_GID)
                os.setuid(LONE_UID)
            resource.setrlimit(resource.RLIMIT_NPROC, (nproc, nproc))
        if address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
    return prepare


def run(command, prepare=None, cwd="/"):
    done = checks.run(command, timeout=300, preexec_fn=prepare, cwd=cwd)
    return done.returncode, done.stdout, done.stderr.decode(errors="replace")


def can_become_lone_user():
    """Whether a child may take LONE_UID: a root in a user namespace that
    maps no other id may not, and RLIMIT_NPROC then binds nothing."""
    probe = subprocess.run(["true"], preexec_fn=as_limited(nproc=64), capture_output=True) \
        if os.geteuid() == 0 else None
    return probe is None or probe.returncode == 0


def threads(program, failures):
    commands = [
        ["diff", "dck_sqrt@3.2.2-x86-64", "dck_sqrt@2.6.4-i386", "--slice", "dck_sqrt:0:127", "-j", "4"],
        ["diff"] + ODSQRT + ["--batch", "dck_one_div_sqrt:0:1:7", "--json"],
        ["fingerprint", "--slice", "dck_sqrt:0:127"],
    ]
    # A non-root user's own processes count too: a limit of 0 refuses every
    # thread whatever that count is.
    none_limit = 1 if os.geteuid() == 0 else 0
    for args in commands:
        name = " ".join(args)
        status, out, err = run([program] + args, as_limited(nproc=none_limit))
        lines = err.splitlines()
        if status != 2 or len(lines) != 1 or not lines[0].startswith("velmora-locate: cannot start a worker thread: "):
            failures.append(f"{name}, no thread: status {status}, stderr {err!r}")
    # Fewer threads than asked for is the pool's unit test (tests/walk): a
    # walk of many items here would take a whole kind's range.


# One slice where nearly three million inputs differ (docs/locate.md): held,
# they and their text would take hundreds of MB.
SLICE = "dck_one_div_sqrt:0:1"
SLICE_DIFFERING = 2907055
ADDRESS_SPACE = 192 << 20


def odsqrt_sides(input_bits):
    """A through double, B in singles; both steps of each correctly rounded,
    so Python's doubles give them (a double root or quotient of singles,
    rounded once more to a single, is the correctly rounded single)."""
    x = checks.single_from_bits(input_bits)
    a = checks.single(1.0 / math.sqrt(x))
    b = checks.single(1.0 / checks.single(math.sqrt(x)))
    return checks.single_bits(a), checks.single_bits(b)


def memory(program, failures):
    with checks.scratch() as folder:
        listed = os.path.join(folder, "listed.txt")
        tsv = os.path.join(folder, "all.tsv")
        with open(listed, "wb") as out:
            done = subprocess.run([program, "diff"] + ODSQRT + ["--slice", SLICE, "--limit", "100000000", "-j", "4"],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, timeout=300,
                                  preexec_fn=as_limited(address_space=ADDRESS_SPACE))
        if done.returncode != 1 or done.stderr:
            failures.append(f"diff --limit 100000000 under {ADDRESS_SPACE >> 20} MiB of address space: status "
                            f"{done.returncode}, stderr {done.stderr[-300:]!r}")
            return
        status, _, err = run([program, "diff"] + ODSQRT + ["--slice", SLICE, "--limit", "0", "--tsv", tsv, "-j", "4"])
        if status != 1:
            failures.append(f"diff --tsv: status {status}, stderr {err!r}")
            return
        with open(listed) as text, open(tsv) as table:
            lines = iter(text)
            head = ""
            for head in lines:
                if head.endswith("differing inputs:\n"):
                    break
            next(lines)  # the column names
            next(table)
            rows = 0
            for expected, row in zip(table, lines):  # the table first: its end takes no line of the text
                if not row.startswith("0x"):
                    failures.append(f"row {rows}: {row!r} where the TSV has {expected!r}")
                    return
                words = row.split()
                got = "\t".join(w[2:] for w in (words[0], words[2], words[4]))
                if got != "\t".join(expected.split("\t")[:3]):
                    failures.append(f"row {rows}: {row!r}, the TSV {expected!r}")
                    return
                if rows % 9973 == 0:
                    input_bits, a, b = (int(w, 16) for w in (words[0], words[2], words[4]))
                    if odsqrt_sides(input_bits) != (a, b):
                        failures.append(f"row {rows}: {row!r}, computed A, B {odsqrt_sides(input_bits)}")
                rows += 1
            rest = list(lines)
        if head != f"all {SLICE_DIFFERING} differing inputs:\n" or rows != SLICE_DIFFERING:
            failures.append(f"list head {head!r}, {rows} rows, not {SLICE_DIFFERING}")
        if rest != ["\n", f"{SLICE_DIFFERING} of 8388608 inputs differ\n"]:
            failures.append(f"after the rows: {rest[:3]!r}")
    print(f"{SLICE_DIFFERING} rows listed under RLIMIT_AS {ADDRESS_SPACE >> 20} MiB, the --tsv file's")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("threads", "memory"):
        print(__doc__)
        return 2
    part, program = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = checks.Failures()
    if part == "threads":
        try:
            lone = can_become_lone_user()
        except (OSError, subprocess.SubprocessError):
            lone = False
        if not lone:
            print("skipped: this root may not become another user, and no limit on threads binds root")
            return checks.SKIP
        threads(program, failures)
    else:
        memory(program, failures)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
