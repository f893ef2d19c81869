#!/usr/bin/env python3
"""velmora-locate over whole ranges (label `full`).

one-div-sqrt: dck_one_div_sqrt@2.6.4-x86-64 against @3.2.2-x86-64 differs
  on exactly as many inputs as the reference generator counts (a plain C
  program sharing no code with velmora; the count is pinned in
  tests/CMakeLists.txt and held to the generator's by the test
  reference_one_div_sqrt_count), every one of them by one ulp. One walk,
  on every core: that any number of workers prints the same bytes is the
  diff engine's unit tests' to show (1, 2, 3 and 8 workers over short
  ranges), and a second, serial whole walk here cost minutes of CPU."""

import argparse
import os
import re
import subprocess
import sys


def one_div_sqrt(args):
    count = args.count
    pair = ["diff", "dck_one_div_sqrt@2.6.4-x86-64", "dck_one_div_sqrt@3.2.2-x86-64", "--limit", "1000"]
    workers = str(max(2, os.cpu_count() or 2))
    done = subprocess.run([args.locate] + pair + ["-j", workers], capture_output=True, timeout=1700)
    if done.returncode != 1 or done.stderr:
        print(f"-j {workers}: status {done.returncode}, stderr {done.stderr!r}")
        return 1
    failures = []
    text = done.stdout.decode()
    lines = text.split("\n")
    if lines[-2:] != [f"{count} of {254 * 2**23} inputs differ", ""]:
        failures.append(f"last line {lines[-2]!r}, the generator counts {count}")
    histogram = text.split("\n\n")[1].split("\n")
    if histogram[1:] != [f"1 ulp{count:>35}", "largest distance: 1 ulp"]:
        failures.append(f"histogram {histogram!r}")
    listed = [line for line in lines if re.match(r"0x[0-9A-F]{8} ", line)]
    if len(listed) != 1000 or any(not line.endswith(" 1") for line in listed):
        failures.append(f"{len(listed)} listed inputs, or one not 1 ulp apart")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{count} inputs differ, as the reference generator counts" if not failures else "")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["one-div-sqrt"])
    parser.add_argument("--locate", required=True)
    parser.add_argument("--count", type=int)
    args = parser.parse_args()
    return one_div_sqrt(args)


if __name__ == "__main__":
    sys.exit(main())
