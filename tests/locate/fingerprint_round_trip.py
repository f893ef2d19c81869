#!/usr/bin/env python3
"""The round trip of two machines (label `full`), with two profiles on this
machine standing in for them: dck_one_div_sqrt for 2.6.4-x86-64 (A) and
3.2.2-x86-64 (B).

Each side fingerprints the kind; narrow names the differing slices, which
must be exactly the exponents where `velmora-locate diff` counts differing
inputs; each side runs the command narrow prints for the first differing
slice, narrow names its differing batches; each side runs the printed dump
of the first of them, and narrow lists the same inputs, in the same rows, as
diff does for that batch. narrow's lines group consecutive slices and
batches into ranges, which are read back here as the items they stand for.
(That any number of workers gives the same records is the fingerprint
engine's unit tests' to show.) The CPU time of the whole round trip is
printed.

The whole-range diff it reads the slices from is also the count of the
releases' difference: exactly as many inputs as the reference generator
counts (a plain C program sharing no code with velmora; the count is pinned
in tests/CMakeLists.txt and held to the generator's by the test
reference_one_div_sqrt_count), every one of them by one ulp.

    fingerprint_round_trip.py --locate PROGRAM --count N"""

import argparse
import os
import pathlib
import re
import resource
import shlex
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

KIND = "dck_one_div_sqrt"
A, B = "2.6.4-x86-64", "3.2.2-x86-64"


def run(args, cwd, status=0):
    done = checks.run(args, cwd=cwd, timeout=1700)
    if done.returncode != status or done.stderr:
        raise AssertionError(f"{shlex.join(args)}: status {done.returncode}, stderr {done.stderr!r}")
    return done.stdout.decode()


def items(head, text):
    """The numbers narrow names after `head` (a regular expression), lines
    of one ("slice K:0:5 differs") or of a range ("slices K:0:5-9 differ
    (5)"), in order."""
    found = []
    for m in re.finditer(rf"^{head}(\d+)(?:-(\d+) differ \((\d+)\)| differs)$", text, re.M):
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        if m.group(3) is not None and int(m.group(3)) != last - first + 1:
            raise AssertionError(f"range line {m.group(0)!r} counts wrong")
        found.extend(range(first, last + 1))
    return found


def next_commands(text, locate):
    """The commands narrow tells A and B to run next, with the program's path."""
    found = re.findall(r"^  [AB] runs: velmora-locate (.*)$", text, re.M)
    then = re.findall(r"^  then, with both files: velmora-locate narrow (\S+) (\S+)$", text, re.M)
    if len(found) < 2 or not then:
        raise AssertionError(f"no commands to run next in:\n{text}")
    return [[locate] + shlex.split(c) for c in found[:2]], list(then[0])


def count_failures(diff, count):
    """diff's histogram and last line against the generator's count: one
    row, 1 ulp, and the listed inputs each 1 ulp apart."""
    failures = []
    lines = diff.split("\n")
    if lines[-2:] != [f"{count} of {254 * 2**23} inputs differ", ""]:
        failures.append(f"last line {lines[-2]!r}, the generator counts {count}")
    histogram = diff.split("\n\n")[1].split("\n")
    if histogram[1:] != [f"1 ulp{count:>35}", "largest distance: 1 ulp"]:
        failures.append(f"histogram {histogram!r}")
    listed = [line for line in lines if re.match(r"0x[0-9A-F]{8} ", line)]
    if len(listed) != 2048 or any(not line.endswith(" 1") for line in listed):
        failures.append(f"{len(listed)} listed inputs, or one not 1 ulp apart")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True)
    parser.add_argument("--count", type=int, required=True, help="inputs the reference generator counts")
    args = parser.parse_args()
    locate = os.path.abspath(args.locate)
    many = str(max(2, os.cpu_count() or 2))
    failures = []
    with checks.scratch() as work:
        run([locate, "fingerprint", A, "--kinds", KIND, "-o", "A.txt", "-j", many], work)
        run([locate, "fingerprint", B, "--kinds", KIND, "-o", "B.txt", "-j", many], work)

        # diff lists every differing input of the first differing batch when
        # its limit is a whole batch: that batch comes first in walk order.
        diff = run([locate, "diff", f"{KIND}@{A}", f"{KIND}@{B}", "--limit", "2048", "-j", many], work, status=1)
        counted = {int(m.group(1)) for m in re.finditer(r"^(\d+) \(2\^-?\d+\) +\+ +(\d+) +\d+$", diff, re.M)
                   if int(m.group(2)) != 0}
        failures += count_failures(diff, args.count)

        slices = run([locate, "narrow", "A.txt", "B.txt"], work, status=1)
        named = items(rf"slices? {KIND}:0:", slices)
        if set(named) != counted or len(named) != len(counted):
            failures.append(f"narrow names the slices of exponents {named}, diff counts at {sorted(counted)}")
        first_slice = f"{KIND}:0:{min(counted)}"
        if f"next, for {first_slice} " not in slices:
            failures.append(f"narrow's next step is not for {first_slice}")

        commands, pair = next_commands(slices, locate)
        for command in commands:
            run(command, work)
        batches = run([locate, "narrow"] + pair, work, status=1)
        batch_names = items(rf"batch(?:es)? {first_slice}:", batches)
        if not batch_names:
            failures.append(f"no differing batch of {first_slice}:\n{batches}")
            batch_names = ["0"]
        batch = int(batch_names[0])

        commands, pair = next_commands(batches, locate)
        for command in commands:
            run(command, work)
        inputs = run([locate, "narrow"] + pair, work, status=1)

    exponent = min(counted)
    low = (exponent << 23) | (batch * 2048)
    row = re.compile(r"^0x([0-9A-F]{8}) .*$", re.M)
    in_batch = [m.group(0) for m in row.finditer(diff) if low <= int(m.group(1), 16) < low + 2048]
    listed = [m.group(0) for m in row.finditer(inputs)]
    if not listed or listed != in_batch:
        failures.append(f"narrow lists {len(listed)} inputs of batch {batch}, diff {len(in_batch)}, or other rows")
    last = inputs.rstrip("\n").split("\n")[-1]
    if last != f"{len(in_batch)} of 2048 inputs differ":
        failures.append(f"last line {last!r}")

    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"{args.count} inputs differ, as the reference generator counts; " if not failures else "",
          f"{len(named)} differing slices as diff counts them; batch {first_slice}:{batch}: {len(listed)} inputs "
          f"as diff lists them; CPU time {usage.ru_utime + usage.ru_stime:.0f} s (user+sys)", sep="")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
