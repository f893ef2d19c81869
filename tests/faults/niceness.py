#!/usr/bin/env python3
"""Started at a lowered priority (nice 5), the program raises it for the
calibration and must then give back the priority it was started with, not
the system default: the checks run at nice 5 again, and an unprivileged
user, who may not go below 5, still sees "Ok" on the reset line."""

import argparse
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import privileges  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

NICE = 5
RESET_LINE = b"  Resetting thread priority back to normal... "


def nice_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        # The command name in parentheses may hold blanks; fields after it.
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[16])  # field 19 of the whole line


def first_check_nice(command):
    """Starts `command`, waits for the first check's heading and returns the
    reset line's word and the process's nice value while that check runs."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, cwd="/")
    seen = b""
    try:
        while b"    ..checking " not in seen:
            chunk = os.read(process.stdout.fileno(), 256)
            if not chunk:
                raise RuntimeError(f"output ended before the first check: {seen!r}")
            seen += chunk
        # nice and setpriv exec the tool, so the pid is the tool's own.
        nice = nice_of(process.pid)
    finally:
        process.kill()
        process.wait()
    word = None
    for line in seen.split(b"\r\n"):
        if line.startswith(RESET_LINE):
            word = line[len(RESET_LINE):].decode()
    return word, nice


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="velmora_run_kinds")
    parser.add_argument("kind")
    args = parser.parse_args()

    runs = [("as this user", ["nice", "-n", str(NICE), args.tool, args.kind])]
    prefix = privileges.unprivileged_prefix() if os.geteuid() == 0 else None
    if prefix is not None:
        runs.append(("unprivileged", ["nice", "-n", str(NICE)] + prefix + [args.tool, args.kind]))
    else:
        print("unprivileged run left out: no way to run as nobody here")

    failures = []
    for name, command in runs:
        word, nice = first_check_nice(command)
        print(f"{name}: reset line {word!r}, nice {nice} during the first check")
        if nice != NICE:
            failures.append(f"{name}: the checks run at nice {nice}, the program was started at {NICE}")
        if word != "Ok":
            failures.append(f"{name}: reset line ends in {word!r}, expected 'Ok'")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
