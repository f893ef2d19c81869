#!/usr/bin/env python3
"""The kinds run with the machine loaded by a few busy processes: their
checksums must be the reference checksums of the profile (a run on a quiet
machine gives those too: the whole runs show it). Only the timings may move."""

import argparse
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "full"))
import kinds_output  # noqa: E402
import reference  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

BUSY = "while True: pass"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="velmora_run_kinds")
    parser.add_argument("--busy", type=int, default=3, help="busy processes during the run")
    parser.add_argument("--reference", required=True, help="reference/checksums.tsv")
    parser.add_argument("--profile", required=True, help='release and target, e.g. "3.2.2 x86-64"')
    parser.add_argument("kinds", nargs="+")
    args = parser.parse_args()
    skipped = checks.missing_program(args.tool, "it is not built")
    if skipped is not None:
        return skipped

    release, target = args.profile.split()
    pinned = reference.expected_for(reference.load(args.reference), release, target)
    expected = [pinned[kind] for kind in args.kinds]
    busy = [subprocess.Popen([sys.executable, "-c", BUSY]) for _ in range(args.busy)]
    try:
        loaded = kinds_output.run([args.tool] + args.kinds)
    finally:
        for process in busy:
            process.kill()
        for process in busy:
            process.wait()

    failures = loaded.problems("loaded", args.kinds)
    if list(loaded.checksums.values()) != expected:
        failures.append(f"checksums {list(loaded.checksums.values())}, the reference's {expected}")
    print(f"loaded by {args.busy} busy processes: {loaded.checksums}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
