#!/usr/bin/env python3
"""Two runs of the same kinds, the second with the machine loaded by a few
busy processes: the checksums must be the same. Only the timings may move."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kinds_output  # noqa: E402

SKIP = 77
BUSY = "while True: pass"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="velmora_run_kinds")
    parser.add_argument("--busy", type=int, default=3, help="busy processes during the second run")
    parser.add_argument("kinds", nargs="+")
    args = parser.parse_args()
    if not os.path.exists(args.tool):
        print(f"SKIPPED: {args.tool} is not built")
        return SKIP

    quiet = kinds_output.run([args.tool] + args.kinds)
    busy = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(args.busy)]
    try:
        loaded = kinds_output.run([args.tool] + args.kinds)
    finally:
        for process in busy:
            process.kill()
        for process in busy:
            process.wait()

    failures = quiet.problems("quiet", args.kinds) + loaded.problems("loaded", args.kinds)
    if quiet.checksums != loaded.checksums:
        failures.append(f"checksums differ: quiet {quiet.checksums}, loaded {loaded.checksums}")
    print(f"quiet:  {quiet.checksums}")
    print(f"loaded by {args.busy} busy processes: {loaded.checksums}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
