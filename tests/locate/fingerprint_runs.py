#!/usr/bin/env python3
"""velmora-locate fingerprint as a user starts it, in every tree (the Windows
ones under Wine): the fingerprint of dck_trunc equals the one computed here
from the kind's definition with hashlib, sharing no code with the program.

dck_trunc walks exponents 1 to 144, sign +, mantissas 0 to 0x7FFFFF
(0x742400 of them at exponent 144), in batches of 2048 from mantissa 0 of
each exponent; a formula rewrites whole groups of eight only, so a batch's
last h % 8 inputs stay as they are. The result of an input is trunc(x) as a
32-bit integer: exact, so any correct route gives the same bits.

The records computed here take seconds of Python, the same in every tree,
so they are kept in fixtures/dck_trunc_fingerprint.txt; the default tree
recomputes them (--check-expected) and every tree compares the program with
the file.

    fingerprint_runs.py --expected FILE -- [EMULATOR...] PROGRAM
    fingerprint_runs.py --check-expected FILE
    fingerprint_runs.py --write-expected FILE"""

import array
import hashlib
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

FIRST, LAST, COUNT, LAST_COUNT = 1, 144, 1 << 23, 0x742400


def trunc_words(exponent, count):
    """The results of mantissas 0..count-1 as an array of 32-bit words."""
    shift = 150 - exponent  # x = (2^23 + m) * 2^(exponent - 150)
    words = array.array("I")
    if shift > 23:  # below 1.0: every result is 0
        words.frombytes(bytes(4 * count))
        return words
    run = 1 << shift  # each integer covers `run` consecutive mantissas
    if run >= 4096:
        for value in range((1 << 23) >> shift, ((1 << 23) + count - 1 >> shift) + 1):
            first = max(value << shift, 1 << 23) - (1 << 23)
            last = min((value + 1) << shift, (1 << 23) + count) - (1 << 23)
            words.frombytes(array.array("I", [value]).tobytes() * (last - first))
    else:
        words = array.array("I", bytes(4 * count))
        for k in range(run):
            lane = array.array("I", range(((1 << 23) + k) >> shift, ((1 << 23) + count - 1 >> shift) + 1))
            words[k::run] = lane[:len(range(k, count, run))]
    return words


def slice_digest(exponent, count):
    results = memoryview(trunc_words(exponent, count))
    md5 = hashlib.md5()
    # Every batch but the last holds 2048 inputs, a whole number of groups of
    # eight, all rewritten: their results go to the digest in one piece. The
    # last batch keeps its last h % 8 inputs as they are.
    last = (count - 1) // 2048 * 2048
    whole = last + (count - last) // 8 * 8
    md5.update(results[:whole])
    md5.update(array.array("I", range((exponent << 23) + whole, (exponent << 23) + count)).tobytes())
    return md5.digest()


def expected_records():
    digests = {}
    zero = None
    for e in range(FIRST, LAST + 1):
        count = LAST_COUNT if e == LAST else COUNT
        if 150 - e > 23 and count == COUNT:
            zero = zero or slice_digest(e, count)
            digests[e] = zero
        else:
            digests[e] = slice_digest(e, count)
    root = hashlib.md5(b"".join(digests[e] for e in range(FIRST, LAST + 1))).hexdigest().upper()
    lines = [f"slice dck_trunc:0:{e} {digests[e].hex().upper()}" for e in range(FIRST, LAST + 1)]
    return root, lines


def expected_text():
    root, lines = expected_records()
    return "\n".join([f"root {root}"] + lines) + "\n"


def read_expected(path):
    lines = [line for line in open(path).read().split("\n") if line and not line.startswith("#")]
    return lines[0].removeprefix("root "), lines[1:]


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] in ("--check-expected", "--write-expected"):
        text = expected_text()
        if args[0] == "--write-expected":
            with open(args[1], "w") as out:
                out.write("# dck_trunc's records, written by fingerprint_runs.py --write-expected\n" + text)
            return 0
        root, lines = read_expected(args[1])
        if "\n".join([f"root {root}"] + lines) + "\n" != text:
            print(f"FAILED: {args[1]} is not what hashlib computes from dck_trunc's definition")
            return 1
        print(f"{args[1]}: the root and all {len(lines)} slices as computed here")
        return 0
    command = checks.after_dashes(args[2:])
    if len(args) < 4 or args[0] != "--expected" or args[2] != "--":
        print(__doc__)
        return 2
    root, expected = read_expected(args[1])
    done = checks.run(command + ["fingerprint", "--kinds", "dck_trunc", "-j", "4"], timeout=600)
    text = done.stdout.decode()
    failures = []
    if done.returncode != 0 or done.stderr:
        failures.append(f"status {done.returncode}, stderr {done.stderr!r}")
    lines = text.split("\n")
    if "\r" in text:
        failures.append("CR in the file")
    kind = [line for line in lines if line.startswith("kind ")]
    slices = [line for line in lines if line.startswith("slice ")]
    if len(kind) != 1 or not re.fullmatch(r"kind dck_trunc \S+ 144 slices root " + root, kind[0]):
        failures.append(f"kind record {kind!r}, the root computed from the definition is {root}")
    if slices != expected:
        wrong = [e for e, (got, want) in enumerate(zip(slices, expected), FIRST) if got != want]
        failures.append(f"{len(slices)} slice records; differing from the ones computed from the definition at exponents {wrong[:10]}")
    os_line = lines[4] if len(lines) > 4 else ""
    if not re.fullmatch(r"os: (Linux \S+ \S+|Windows \d+\.\d+ build \d+( \(Wine \S+\))?)", os_line):
        failures.append(f"os line {os_line!r}")
    return checks.finish(failures, f"dck_trunc: the root {root} and all 144 slices as computed from the definition")


if __name__ == "__main__":
    sys.exit(main())
