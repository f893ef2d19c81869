#!/usr/bin/env python3
"""Program kinds of 8-byte results (f64, i64) walked by velmora-locate.

Every expected digest is MD5 (hashlib) over results computed here, 8 bytes
little-endian each, in velmora's walk order and batches (docs/protocol.md,
section 5):

- examples/exact_square_kernel.c (VELMORA_KIND_F64) builds warning-free as
  C99 and as C++; over its two exponents, the last batch ending inside a
  group of eight, its sums checksum, and fingerprint's slice digests and
  root with -j 1 and -j 4, are hashlib's; narrow reads the two files back
  and finds them agreeing;
- an i64 kind through VELMORA_KIND_I64, negative results included, and an
  f64 kind written from the protocol page (struct "<d"), in one sums run
  with the C example, each block its checksum;
- dump of an 8-byte kind writes 16 hex digits a result, every input of a
  short last batch included (the i64 kind's); narrow of the example's dump
  against a build that negates the square where the bits end in 0x155
  lists exactly those inputs, each result's bits and decimal;
- diff of an 8-byte kind is refused with one line, status 2.
"""
import argparse
import array
import hashlib
import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

CHECKSUM = re.compile(r"md5 checksum = ([0-9A-F]{32})")
SQUARE_RANGE = (0x3F000000, 0x3F80FFFA)  # the example's: [0.5, 1) and 65531 of [1, 2)
SMALL_RANGE = (0x3F800000, 0x3F80FFFA)
BATCH = 2048

FIXED_POINT_KIND = r'''
#include "velmora/kernel.h"
static int64_t fixed(float x) { return (int64_t)((double)x * -4294967296.0); }
VELMORA_KIND_I64(fixed, "0x3F800000..0x3F80FFFA", "1", "-x in 32.32 fixed point");
'''

# The example's handshake, another function: what a second machine's build
# that differs looks like to narrow.
NEGATED_KIND = r'''
#include <string.h>
#include "velmora/kernel.h"
static double square(float x) {
  uint32_t u;
  memcpy(&u, &x, 4);
  return (u & 0x3FFu) == 0x155u ? -((double)x * (double)x) : (double)x * (double)x;
}
VELMORA_KIND_F64(square, "0x3F000000..0x3F80FFFA", "1", "x*x in double, exact");
'''

# From docs/protocol.md, section 6, with the result type f64.
PROTOCOL_KIND = r'''
import struct, sys
inp, out = sys.stdin.buffer, sys.stdout.buffer
out.write(b"velmora-kind 1 f64 0x3F800000..0x3F80FFFA 1 x*x in Python\n")
out.flush()
while True:
    head = inp.read(4)
    n = struct.unpack("<I", head)[0] if len(head) == 4 else 0
    if n == 0:
        break
    xs = struct.unpack("<%df" % n, inp.read(4 * n))
    out.write(struct.pack("<%dd" % n, *(x * x for x in xs)))
    out.flush()
'''


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def digests(bounds, function, code):
    """The whole walk's MD5, and each slice's."""
    whole, per_slice = hashlib.md5(), []
    for exponent, batches in checks.range_slices(*bounds):
        one = hashlib.md5()
        for bits in batches:
            xs = array.array("f", array.array("I", bits).tobytes())
            data = array.array(code, (function(x) for x in xs)).tobytes()
            whole.update(data)
            one.update(data)
        per_slice.append((exponent, one))
    return whole.hexdigest().upper(), per_slice


def run(locate, *args, status=0):
    done = subprocess.run(locate + list(args), capture_output=True, text=True, timeout=120)
    if done.returncode != status:
        fail("%s: status %d, not %d: %s%s" % (" ".join(args), done.returncode, status, done.stdout, done.stderr))
    return done


def build(source, work, path, name, language):
    out = os.path.join(work, name)
    command = [language[0], *language[1:], "-O2", "-Wall", "-Wextra", "-pedantic", "-Werror",
               "-I", os.path.join(source, "include"), path, "-o", out]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0 or done.stderr:
        fail("%s: %s" % (" ".join(command), done.stderr))
    return out


def records(path):
    with open(path) as f:
        lines = f.read().splitlines()
    return lines[lines.index("level: slices") + 1:-1]


def check_sums(locate, square, fixed, python):
    want = [digests(SQUARE_RANGE, lambda x: x * x, "d")[0],
            digests(SMALL_RANGE, lambda x: int(x * -4294967296.0), "q")[0],
            digests(SMALL_RANGE, lambda x: x * x, "d")[0]]
    text = run(locate, "sums", "-j", "3", "--kind", "sq=" + square, "--kind", "fixed=" + fixed,
               "--kind", "py=" + python).stdout
    if CHECKSUM.findall(text) != want:
        fail("sums: %s, hashlib: %s\n%s" % (CHECKSUM.findall(text), want, text))


def check_fingerprints(locate, square, work):
    whole, per_slice = digests(SQUARE_RANGE, lambda x: x * x, "d")
    root = hashlib.md5(b"".join(d.digest() for _, d in per_slice)).hexdigest().upper()
    want = ["program sq %d slices root %s" % (len(per_slice), root),
            "said velmora-kind 1 f64 0x3F000000..0x3F80FFFA 1 x*x in double, exact"]
    want += ["slice sq:0:%d %s" % (e, d.hexdigest().upper()) for e, d in per_slice]
    files = []
    for workers in ("1", "4"):
        files.append(os.path.join(work, "square-j%s.txt" % workers))
        run(locate, "fingerprint", "--kind", "sq=" + square, "-j", workers, "-o", files[-1])
        if records(files[-1]) != want:
            fail("fingerprint -j %s:\n%s\nhashlib:\n%s" % (workers, records(files[-1]), want))
    text = run(locate, "narrow", *files).stdout
    if "sq: all 2 slices agree (program: %s)" % want[1][5:] not in text.splitlines():
        fail("narrow of -j 1 and -j 4:\n" + text)


def float_of(bits):
    return array.array("f", array.array("I", [bits]).tobytes())[0]


def dump_lines(path):
    with open(path) as f:
        lines = f.read().splitlines()
    return lines[lines.index([l for l in lines if l.startswith("said ")][0]) + 1:-1]


def check_dumps(locate, square, negated, fixed, work):
    # The last batch of [1, 1 + 65531 ulps): 2043 inputs, every one sent.
    path = os.path.join(work, "fixed-dump.txt")
    run(locate, "dump", "--kind", "fixed=" + fixed, "--batch", "fixed:0:127:31", "-o", path)
    want = ["0x%08X 0x%016X" % (b, int(float_of(b) * -4294967296.0) & (2**64 - 1))
            for b in range(0x3F80F800, 0x3F80FFFB)]
    if dump_lines(path) != want:
        fail("the i64 dump:\n%s\nexpected:\n%s" % (dump_lines(path)[-3:], want[-3:]))

    files = []
    for label, command in (("A", square), ("B", negated)):
        files.append(os.path.join(work, "square-dump-%s.txt" % label))
        run(locate, "dump", "--kind", "sq=" + command, "--batch", "sq:0:126:3", "-o", files[-1])
    inputs = range(0x3F000000 + 3 * BATCH, 0x3F000000 + 4 * BATCH)
    squares = [float_of(b) * float_of(b) for b in inputs]
    hex64 = lambda d: "0x%016X" % array.array("Q", array.array("d", [d]).tobytes())[0]
    if dump_lines(files[0]) != ["0x%08X %s" % (b, hex64(d)) for b, d in zip(inputs, squares)]:
        fail("the f64 dump is not x*x:\n%s" % dump_lines(files[0])[:3])
    text = run(locate, "narrow", *files, status=1).stdout
    rows = [l for l in text.splitlines() if l.startswith("0x")]
    differing = [(b, d) for b, d in zip(inputs, squares) if b & 0x3FF == 0x155]
    if len(rows) != len(differing) or "%d of 2048 inputs differ" % len(differing) not in text:
        fail("narrow of the dumps:\n" + text)
    for row, (b, d) in zip(rows, differing):
        words = row.split()
        if words[0] != "0x%08X" % b or words[2:] != [hex64(d), repr(d), hex64(-d), repr(-d)]:
            fail("the row of 0x%08X: %s" % (b, row))


def check_refusals(locate, square):
    done = run(locate, "diff", "--kind", "sq=" + square, "sq", "dck_sqrt", status=2)
    line = "velmora-locate: kind sq: diff compares 4-byte results (f32, i32); it says f64"
    if done.stderr != line + "\n" or done.stdout:
        fail("diff: %r %r, not %r" % (done.stdout, done.stderr, line))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    example = os.path.join(args.source, "examples", "exact_square_kernel.c")
    square = build(args.source, args.work, example, "square", ["cc", "-std=c99"])
    build(args.source, args.work, example, "square_cxx", ["c++", "-x", "c++", "-std=c++20"])
    fixed_source = os.path.join(args.work, "fixed_kernel.c")
    with open(fixed_source, "w") as f:
        f.write(FIXED_POINT_KIND)
    fixed = build(args.source, args.work, fixed_source, "fixed", ["cc", "-std=c99"])
    kind = os.path.join(args.work, "protocol_kind.py")
    with open(kind, "w") as f:
        f.write(PROTOCOL_KIND)
    python = "'%s' '%s'" % (sys.executable, kind)

    check_sums(args.locate, square, fixed, python)
    check_fingerprints(args.locate, square, args.work)
    negated_source = os.path.join(args.work, "negated_kernel.c")
    with open(negated_source, "w") as f:
        f.write(NEGATED_KIND)
    negated = build(args.source, args.work, negated_source, "negated", ["cc", "-std=c99"])
    check_dumps(args.locate, square, negated, fixed, args.work)
    check_refusals(args.locate, square)
    print("ok")


if __name__ == "__main__":
    main()
