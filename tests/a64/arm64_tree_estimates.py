#!/usr/bin/env python3
"""FRSQRTE and FRECPE over all 2^32 inputs: the real instructions (the
aarch64 tree's velmora_a64_estimates under qemu-user) against the
architecture's pseudocode written out in plain C (reference_gen
--estimate-digests, which shares no code with the program). The two run at
once; each prints "FRSQRTE<TAB>md5" and "FRECPE<TAB>md5"."""

import argparse
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

NAMES = ["FRECPE", "FRSQRTE"]


def digests(text):
    rows = dict(line.split("\t") for line in text.splitlines() if "\t" in line)
    return rows if sorted(rows) == NAMES else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--estimates", required=True, help="the aarch64 tree's velmora_a64_estimates")
    parser.add_argument("--emulator", nargs="+", required=True, help="what runs an aarch64 program")
    parser.add_argument("--reference-gen", required=True)
    args = parser.parse_args()
    skipped = checks.missing_program(args.estimates, "build the arm64-322 preset first")
    if skipped is not None:
        return skipped

    started = time.monotonic()
    sides = {"the instructions": subprocess.Popen([*args.emulator, args.estimates], stdout=subprocess.PIPE,
                                                  stderr=subprocess.PIPE, text=True),
             "the pseudocode": subprocess.Popen([args.reference_gen, "--estimate-digests", "-j", "2"],
                                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)}
    got = {}
    failures = []
    for side, process in sides.items():
        out, err = process.communicate(timeout=7000)
        got[side] = digests(out)
        print(f"{side}: status {process.returncode} after {time.monotonic() - started:.0f} s")
        if process.returncode != 0 or got[side] is None:
            failures.append(f"{side}: status {process.returncode}, {out!r} {err.strip()!r}")
    if not failures:
        real, model = got["the instructions"], got["the pseudocode"]
        for name in NAMES:
            verdict = "agree" if real[name] == model[name] else "DIFFER"
            print(f"{name}: instructions {real[name]}, pseudocode {model[name]}: {verdict}")
            if real[name] != model[name]:
                failures.append(f"{name} over all 2^32 inputs: the instructions and the pseudocode differ")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
