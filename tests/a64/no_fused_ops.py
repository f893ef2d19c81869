#!/usr/bin/env python3
"""The disassembly of the objects holds no fused multiply-add or -subtract
(FMADD, FMSUB, FNMADD, FNMSUB, nor NEON's FMLA, FMLS): every product of the
routes is rounded before it is added."""

import argparse
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

FUSED = re.compile(r"\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    found = []
    instructions = 0
    for path in args.objects:
        listing = subprocess.run([args.objdump, "-d", path], check=True, stdout=subprocess.PIPE, text=True).stdout
        for line in listing.splitlines():
            if re.match(r"\s+[0-9a-f]+:\t", line):
                instructions += 1
                if FUSED.search(line + " "):
                    found.append(f"{path}: {line.strip()}")
    if instructions == 0:
        return checks.finish(["no instructions disassembled"])
    return checks.finish([f"fused: {line}" for line in found],
                         f"no fused instruction among {instructions} in {len(args.objects)} objects")


if __name__ == "__main__":
    sys.exit(main())
