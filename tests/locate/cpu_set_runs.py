#!/usr/bin/env python3
"""velmora-locate started on fewer processors than the machine has, as
`taskset -c 9,11` starts it: its --help says the default -j is the number of
processors it was given, for one, two neighbouring and two apart."""

import os
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402


def help_default(command, cpus):
    done = subprocess.run(command + ["--help"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          preexec_fn=lambda: os.sched_setaffinity(0, cpus))
    if done.returncode != 0 or done.stderr:
        return f"status {done.returncode}, {done.stderr!r}"
    return done.stdout.splitlines()[-1]


def main():
    command = sys.argv[1:]
    allowed = sorted(os.sched_getaffinity(0))
    sets = [allowed[:1]]
    if len(allowed) >= 2:
        sets.append(allowed[:2])
    if len(allowed) >= 3:
        sets.append([allowed[0], allowed[2]])
    failures = []
    for cpus in sets:
        got = help_default(command, set(cpus))
        expected = f"Here -j defaults to {len(cpus)}."
        print(f"CPUs {cpus}: {got}")
        if got != expected:
            failures.append(f"CPUs {cpus}: {got!r}, not {expected!r}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
