#!/usr/bin/env python3
"""The aarch64 build against this x86 build, as two machines would be set
side by side: every batch of chosen slices of every kind, fingerprinted by
the aarch64 velmora-locate under qemu-user (the real A64 instructions) and
by this tree's (the emulations of the same profile), then compared with
narrow. They must agree batch for batch.

The slices are where the formulas turn: 1 to 2 for every kind, and for the
conversions, roots, quotients and sines the ends of their ranges and the
ties. (Where A64 and x86 part, a NaN's sign and saturation from 2^63 on, no
kind's range reaches.)"""

import argparse
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# (kind, sign, biased exponent)
SLICES = [
    *((kind, 0, 127) for kind in (
        "dck_MultiplyByPi", "dck_mulPiConst", "dck_mulPiConstWTypecast", "dck_one_div_x", "dck_sin",
        "dck_bd_sin", "dck_sqrt", "dck_one_div_sqrt", "dck_sse_one_div_sqrt", "dck_sse_rsqrtps",
        "dck_interlocked", "dck_frac", "dck_mul", "dck_mulWTypecast", "dck_round", "dck_trunc",
        "dck_tricky_sin")),
    ("dck_one_div_x", 0, 253),   # quotients near the smallest normal results
    ("dck_sqrt", 0, 1),          # the smallest normal inputs
    ("dck_sse_rsqrtps", 0, 1),   # the estimate's largest results
    ("dck_frac", 0, 144),        # the range's end, beyond 2^17: few fraction bits left
    ("dck_round", 0, 126),       # 0.5 to 1: the tie at one half
    ("dck_round", 0, 144),       # the range's end
    ("dck_trunc", 0, 144),
    ("dck_bd_sin", 0, 128),      # the quick sines' upper part of 0 to pi
    ("dck_tricky_sin", 0, 128),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True, help="this tree's velmora-locate")
    parser.add_argument("--arm64-locate", required=True, help="the aarch64 tree's velmora-locate")
    parser.add_argument("--emulator", nargs="+", required=True, help="what runs an aarch64 program")
    args = parser.parse_args()
    arm64 = pathlib.Path(args.arm64_locate)
    skipped = checks.missing_program(arm64, "build the arm64-322 preset first")
    if skipped is not None:
        return skipped

    failures = []
    with checks.scratch() as scratch:
        for kind, sign, exponent in SLICES:
            where = f"{kind}:{sign}:{exponent}"
            files = {}
            for side, command in (("aarch64", [*args.emulator, str(arm64)]), ("x86", [args.locate])):
                files[side] = pathlib.Path(scratch) / f"{side}-{where.replace(':', '-')}.txt"
                done = subprocess.run([*command, "fingerprint", "3.2.2-aarch64", "--slice", where,
                                       "-o", str(files[side])], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      text=True, timeout=600)
                if done.returncode != 0:
                    failures.append(f"{where}: the {side} fingerprint: status {done.returncode}: {done.stdout.strip()}")
            if len(files) != 2 or failures:
                continue
            narrow = subprocess.run([args.locate, "narrow", str(files["aarch64"]), str(files["x86"])],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
            verdict = narrow.stdout.strip().splitlines()[-1] if narrow.stdout.strip() else ""
            if narrow.returncode != 0 or "batches agree" not in verdict:
                failures.append(f"{where}: narrow status {narrow.returncode}: {narrow.stdout.strip()}")
            else:
                print(f"{where}: {verdict}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
