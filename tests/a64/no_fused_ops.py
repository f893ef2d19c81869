#!/usr/bin/env python3
"""The disassembly of the objects holds no fused multiply-add or -subtract
(FMADD, FMSUB, FNMADD, FNMSUB, nor NEON's FMLA, FMLS): every product of the
routes is rounded before it is added."""

import argparse
import re
import subprocess
import sys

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
        print("FAILED: no instructions disassembled")
        return 1
    for line in found:
        print("FAILED: fused:", line)
    if not found:
        print(f"no fused instruction among {instructions} in {len(args.objects)} objects")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
