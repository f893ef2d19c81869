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
import resource
import struct
import subprocess
import sys
import tempfile

SKIP = 77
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
    done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, timeout=300,
                          preexec_fn=prepare, cwd=cwd)
    return done.returncode, done.stdout, done.stderr.decode(errors="replace")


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


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("threads", "memory"):
        print(__doc__)
        return 2
    part, program = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    if part == "threads":
        threads(program, failures)
    else:
        memory(program, failures)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
