#!/usr/bin/env python3
"""A whole run of the real program with standard input closed (not merely at
its end): the closing read must end and the exit status be 0. The other ways
the read ends (a line, a lone CR, Ctrl-Z, end of input) are covered by the
whole runs of every profile."""

import argparse
import os
import subprocess
import sys

PROMPT = b"\r\nPress Enter to close.\r\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--timeout", type=int, default=4500)
    args = parser.parse_args()
    done = subprocess.run([args.binary], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          preexec_fn=lambda: os.close(0), timeout=args.timeout)
    failures = []
    if done.returncode != 0:
        failures.append(f"exit status {done.returncode} with standard input closed; stderr {done.stderr!r}")
    if not done.stdout.endswith(PROMPT):
        failures.append(f"output does not end with the prompt: {done.stdout[-200:]!r}")
    print(f"standard input closed: status {done.returncode}, {len(done.stdout)} bytes of output")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
