#!/usr/bin/env python3
"""diff --profiles in the aarch64 build, between a profile it can run only
in part (2.6.4 i386: the x87 routes and RSQRTPS have no aarch64 form) and
its own: the kinds it compares agree, and the status must still not be 0,
since the kinds it left out are the ones likeliest to differ on an x86
machine. A script that asks "do these profiles agree" gets 4, and the text
names every kind it left out."""

import argparse
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

INCOMPLETE = 4
# 2.6.4 i386's kinds on the x87, in run order, and its RSQRTPS kind
# (docs/routes.md's table).
LEFT_OUT = ["dck_round", "dck_trunc", "dck_frac", "dck_sin", "dck_bd_sin", "dck_tricky_sin", "dck_mulPiConst",
            "dck_sqrt", "dck_one_div_sqrt", "dck_sse_rsqrtps"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--arm64-locate", required=True, help="the aarch64 tree's velmora-locate")
    parser.add_argument("--emulator", nargs="+", required=True, help="what runs an aarch64 program")
    args = parser.parse_args()
    skipped = checks.missing_program(args.arm64_locate, "build the arm64-322 preset first")
    if skipped is not None:
        return skipped
    workers = str(max(1, len(os.sched_getaffinity(0))))
    done = subprocess.run([*args.emulator, args.arm64_locate, "diff", "--profiles", "2.6.4-i386", "3.2.2-aarch64",
                           "-j", workers], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=3600)
    lines = done.stdout.splitlines()
    failures = checks.Failures()
    if done.returncode != INCOMPLETE:
        failures.append(f"status {done.returncode}, not {INCOMPLETE}")
    wanted = "not compared (a route this build cannot run): " + " ".join(LEFT_OUT)
    if wanted not in lines:
        failures.append(f"no line {wanted!r}")
    if not lines or not lines[-1].startswith("0 of "):
        failures.append(f"last line {lines[-1] if lines else ''!r}: the compared kinds should agree")
    said = [line for line in done.stderr.splitlines() if " left out: " in line]
    if [line.split()[1] for line in said] != LEFT_OUT:
        failures.append(f"standard error names {[line.split()[1] for line in said]}")
    if failures:
        print(done.stdout, done.stderr, sep="\n")
        return failures.finish()
    print(f"status {INCOMPLETE}; {len(LEFT_OUT)} kinds left out and named; {lines[-1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
