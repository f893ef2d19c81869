#!/usr/bin/env python3
"""One whole run of one profile's velmora: checks the layout of everything it
prints, its exit status after the closing read, and the reference checksums;
saves the parsed run for the cross-profile comparison."""

import argparse
import json
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import reference  # noqa: E402
import velmora_output  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

NO_FORMULA_ON_X86_64 = {"dck_sse_one_div_sqrt", "dck_sse_rsqrtps"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True, help="the run's name, e.g. x64-322")
    parser.add_argument("--release", required=True, choices=["2.6.4", "3.2.2"])
    parser.add_argument("--target", required=True, choices=["x86-64", "i386", "aarch64"])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--emulator", nargs="+", default=[],
                        help="what runs the binary: the aarch64 build's qemu-user wrapper and its arguments")
    parser.add_argument("--stdin", default="",
                        help="what the closing read gets, Python escapes allowed; 'closed' runs it with "
                             "standard input closed, not merely at its end")
    parser.add_argument("--reference", required=True)
    parser.add_argument("--out", required=True, help="folder for the saved output and its parse")
    args = parser.parse_args()

    binary = pathlib.Path(args.binary)
    if not binary.exists():
        print(f"{binary} does not exist: build the {args.name} preset first")
        return 1
    command = [*args.emulator, str(binary)]
    if args.stdin == "closed":
        done = subprocess.run(command, stdout=subprocess.PIPE, preexec_fn=lambda: os.close(0), timeout=4500)
    else:
        closing = args.stdin.encode().decode("unicode_escape").encode("latin-1")
        done = subprocess.run(command, input=closing, stdout=subprocess.PIPE, timeout=4500)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / f"{args.name}.txt").write_bytes(done.stdout)
    if done.returncode != 0:
        print(f"exit status {done.returncode} after the closing input {args.stdin!r}")
        return 1

    run = velmora_output.parse_run(done.stdout)
    failures = []
    expected_notice = f"Arithmetic follows the {args.release} {args.target} reference build"
    if run["notice"] != expected_notice:
        failures.append(f"notice line {run['notice']!r}")
    cpu = {"i386": "i386", "aarch64": "aarch64"}.get(args.target, "x86_64")
    if run["cpu"] != cpu:
        failures.append(f"TargetCPU {run['cpu']!r}, expected {cpu!r}")
    for name, result in run["checks"].items():
        should_be_unknown = args.target == "x86-64" and name in NO_FORMULA_ON_X86_64
        if bool(result.get("unknown")) != should_be_unknown:
            failures.append(f"{name}: {'unknown kind' if result.get('unknown') else 'a checksum'} in this profile")

    rows = reference.load(args.reference)
    for kind, checksum in reference.expected_for(rows, args.release, args.target).items():
        got = run["checks"].get(kind, {}).get("checksum")
        if got is not None and got != checksum:
            failures.append(f"{kind}: checksum {got}, reference {checksum}")

    run.update(name=args.name, release=args.release, target=args.target)
    (out / f"{args.name}.json").write_text(json.dumps(run, indent=1))
    for name, result in run["checks"].items():
        shown = "unknown kind" if result.get("unknown") else f"{result['checksum']}  {result['seconds']} s (pure {result['pure']}) {result['rate']} GFLOPS"
        print(f"{name:26} {shown}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
