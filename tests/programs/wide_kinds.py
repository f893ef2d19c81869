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
- dump and diff of an 8-byte kind are refused with one line, status 2, and
  no file.
"""
import argparse
import array
import hashlib
import os
import re
import subprocess
import sys

CHECKSUM = re.compile(r"md5 checksum = ([0-9A-F]{32})")
SQUARE_RANGE = (0x3F000000, 0x3F80FFFA)  # the example's: [0.5, 1) and 65531 of [1, 2)
SMALL_RANGE = (0x3F800000, 0x3F80FFFA)
BATCH = 2048

FIXED_POINT_KIND = r'''
#include "velmora/kernel.h"
static int64_t fixed(float x) { return (int64_t)((double)x * -4294967296.0); }
VELMORA_KIND_I64(fixed, "0x3F800000..0x3F80FFFA", "1", "-x in 32.32 fixed point");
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


def slices(lo, hi):
    """Per exponent (sign 0 only): its batches' input bit patterns, the
    mantissas ascending, cut into 2048s, every input kept."""
    for exponent in range(lo >> 23, (hi >> 23) + 1):
        first = exponent << 23
        last = hi if exponent == hi >> 23 else first | 0x7FFFFF
        yield exponent, [range(s, min(s + BATCH, last + 1)) for s in range(first, last + 1, BATCH)]


def digests(bounds, function, code):
    """The whole walk's MD5, and each slice's."""
    whole, per_slice = hashlib.md5(), []
    for exponent, batches in slices(*bounds):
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


def check_refusals(locate, square, work):
    dump = os.path.join(work, "square-dump.txt")
    cases = [
        (["dump", "--kind", "sq=" + square, "--batch", "sq:0:126:3", "-o", dump],
         "velmora-locate: kind sq: dump writes results of 4 bytes (f32, i32); it says f64; %s was not written" % dump),
        (["diff", "--kind", "sq=" + square, "sq", "dck_sqrt"],
         "velmora-locate: kind sq: diff compares 4-byte results (f32, i32); it says f64"),
    ]
    for args, line in cases:
        done = run(locate, *args, status=2)
        if done.stderr != line + "\n" or done.stdout:
            fail("%s: %r %r, not %r" % (args[0], done.stdout, done.stderr, line))
    if any(name.startswith("square-dump") for name in os.listdir(work)):
        fail("a refused dump left a file: %s" % os.listdir(work))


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
    check_refusals(args.locate, square, args.work)
    print("ok")


if __name__ == "__main__":
    main()
