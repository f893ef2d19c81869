#!/usr/bin/env python3
"""velmora-locate over whole ranges (label `full`).

one-div-sqrt: dck_one_div_sqrt@2.6.4-x86-64 against @3.2.2-x86-64 differs
  on exactly as many inputs as the reference generator counts (a plain C
  program sharing no code with velmora; the count is pinned in
  tests/CMakeLists.txt and held to the generator's by the test
  reference_one_div_sqrt_count), every one of them by one ulp. One walk,
  on every core: that any number of workers prints the same bytes is the
  diff engine's unit tests' to show (1, 2, 3 and 8 workers over short
  ranges), and a second, serial whole walk here cost minutes of CPU.
sums: the checksums of the processor-independent kinds of the 3.2.2 x86-64
  profile equal reference/checksums.tsv, and velmora-compare --reference
  reads the output as a run of velmora. One profile: the whole runs already
  hold every profile's checksums to the reference, and the route sweeps
  every route on worker threads; this shows the engine and its output.
The JSON documents of diff and sums are built from the same results as the
text; json_documents.py holds them to plain loops over short ranges, so
they cost no whole walk here."""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "full"))
import reference  # noqa: E402
import velmora_output  # noqa: E402


def one_div_sqrt(args):
    count = args.count
    pair = ["diff", "dck_one_div_sqrt@2.6.4-x86-64", "dck_one_div_sqrt@3.2.2-x86-64", "--limit", "1000"]
    workers = str(max(2, os.cpu_count() or 2))
    done = subprocess.run([args.locate] + pair + ["-j", workers], capture_output=True, timeout=1700)
    if done.returncode != 1 or done.stderr:
        print(f"-j {workers}: status {done.returncode}, stderr {done.stderr!r}")
        return 1
    failures = []
    text = done.stdout.decode()
    lines = text.split("\n")
    if lines[-2:] != [f"{count} of {254 * 2**23} inputs differ", ""]:
        failures.append(f"last line {lines[-2]!r}, the generator counts {count}")
    histogram = text.split("\n\n")[1].split("\n")
    if histogram[1:] != [f"1 ulp{count:>35}", "largest distance: 1 ulp"]:
        failures.append(f"histogram {histogram!r}")
    listed = [line for line in lines if re.match(r"0x[0-9A-F]{8} ", line)]
    if len(listed) != 1000 or any(not line.endswith(" 1") for line in listed):
        failures.append(f"{len(listed)} listed inputs, or one not 1 ulp apart")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{count} inputs differ, as the reference generator counts" if not failures else "")
    return 1 if failures else 0


def sums(args):
    rows = reference.load(args.reference)
    failures = []
    for profile in ("3.2.2-x86-64",):
        release, target = profile.split("-", 1)
        done = subprocess.run([args.locate, "sums", profile], capture_output=True, timeout=1700)
        if done.returncode != 0 or done.stderr:
            failures.append(f"sums {profile}: status {done.returncode}, stderr {done.stderr!r}")
            continue
        try:
            lines = velmora_output.split_lines(done.stdout)
            if not re.fullmatch(r"Velmora, built using \S+ for \S+ \S+ \(velmora-locate sums\)", lines[1]):
                raise velmora_output.OutputError(f"build line {lines[1]!r}")
            if lines[2] != f"Arithmetic follows the {release} {target} reference build":
                raise velmora_output.OutputError(f"notice line {lines[2]!r}")
            rule = [i for i, line in enumerate(lines) if line == velmora_output.RULE]
            checks, order, end = velmora_output.parse_checks(lines, rule[1] + 2)
            if order != [name for name, _ in velmora_output.RUN_LIST] or lines[end:] != [""]:
                raise velmora_output.OutputError(f"checks {order}, then {lines[end:]!r}")
        except (velmora_output.OutputError, IndexError) as error:
            failures.append(f"sums {profile}: {error}")
            continue
        expected = reference.expected_for(rows, release, target)
        compared = 0
        for kind, checksum in expected.items():
            if kind not in checks:
                continue  # not in the run list
            compared += 1
            got = checks[kind].get("checksum")
            if got != checksum:
                failures.append(f"sums {profile}: {kind} {got}, reference {checksum}")
        with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as saved:
            saved.write(done.stdout)
        seen = subprocess.run([args.compare, "--reference", "--reference-file", args.reference, saved.name],
                              capture_output=True, timeout=60)
        os.unlink(saved.name)
        if seen.returncode != 0:
            failures.append(f"velmora-compare --reference on sums {profile}: status {seen.returncode}\n"
                            + seen.stdout.decode() + seen.stderr.decode())
        print(f"sums {profile}: {compared} reference checksums compared")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["one-div-sqrt", "sums"])
    parser.add_argument("--locate", required=True)
    parser.add_argument("--compare")
    parser.add_argument("--reference")
    parser.add_argument("--count", type=int)
    args = parser.parse_args()
    return one_div_sqrt(args) if args.what == "one-div-sqrt" else sums(args)


if __name__ == "__main__":
    sys.exit(main())
