#!/usr/bin/env python3
"""A profile that no tree of this machine builds, through the path a user
takes to predict that machine: `velmora-locate sums PROFILE` over every
kind's whole range, then `velmora-compare --reference` on its output. Every
kind of the profile's run list must be present and agree with the reference
file, which the independent generator recomputes; a kind that is missing,
incomplete or different fails."""

import argparse
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True)
    parser.add_argument("--compare", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--profile", required=True)
    parser.add_argument("--kinds", type=int, required=True, help="how many kinds the profile's run list has")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    with open(out, "wb") as saved:
        sums = subprocess.run([args.locate, "sums", args.profile], stdout=saved, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, timeout=3600)
    if sums.returncode != 0:
        return checks.finish([f"sums {args.profile}: status {sums.returncode}: {sums.stderr.decode(errors='replace')}"])
    compare = subprocess.run([args.compare, "--reference", "--reference-file", args.reference, str(out)],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                             text=True, timeout=300)
    print(compare.stdout)
    verdict = f"Verdict: agree. All {args.kinds} compared kinds agree."
    if compare.returncode != 0 or verdict not in compare.stdout.splitlines():
        return checks.finish([f"velmora-compare: status {compare.returncode}, not 0 with \"{verdict}\""])
    return 0


if __name__ == "__main__":
    sys.exit(main())
