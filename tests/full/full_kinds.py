#!/usr/bin/env python3
"""Whole checks of the kinds that the run list leaves out (dck_MultiplyByPi,
dck_interlocked), through the real runner: velmora_run_kinds."""

import argparse
import json
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import reference  # noqa: E402
import velmora_output  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--release", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("kinds", nargs="+")
    args = parser.parse_args()

    binary = pathlib.Path(args.binary)
    if not binary.exists():
        print(f"{binary} does not exist: build the {args.name} preset first")
        return 1
    done = subprocess.run([str(binary)] + args.kinds, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, timeout=4500)
    if done.returncode != 0:
        print(f"exit status {done.returncode}")
        return 1
    lines = velmora_output.split_lines(done.stdout)
    first = next(i for i, line in enumerate(lines) if line.startswith("    ..checking "))
    results, order, end = velmora_output.parse_checks(lines, first)
    failures = []
    if order != args.kinds or end != len(lines):
        failures.append(f"ran {order}, expected {args.kinds}, {len(lines) - end} lines left over")
    for kind, checksum in reference.expected_for(reference.load(args.reference), args.release, args.target).items():
        if kind in results and results[kind].get("checksum") != checksum:
            failures.append(f"{kind}: {results[kind].get('checksum')}, reference {checksum}")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / f"{args.name}.kinds.json").write_text(json.dumps(results, indent=1))
    for name, result in results.items():
        print(f"{name:26} {result.get('checksum', 'unknown kind')}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
