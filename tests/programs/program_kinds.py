#!/usr/bin/env python3
"""Program kinds walked by velmora-locate sums --kind.

- examples/sqrt_kernel.c, through include/velmora/kernel.h, builds without a
  warning as C99 and as C++ (-Wall -Wextra -pedantic), and its checksum over
  dck_sqrt's range is dck_sqrt's reference checksum (reference/checksums.tsv);
- a kind written here from docs/protocol.md alone, in Python without numpy,
  over a LO..HI range: its checksum is MD5 over the same results computed
  here with hashlib, the inputs counted out by a plain loop;
- two program kinds at once with -j 2: each its own block, in the order given,
  the output the same as with -j 1;
- fingerprint --kind of the C example over three exponents of [1, 8): the
  records the same with -j 1 and -j 4, narrow of the two agreeing, each slice
  digest the one the built-in route gives for dck_sqrt's slice (fingerprint
  --slice), and narrow and report of files whose program would make a file
  if it were run leave no such file; the same NAME with another range in the
  other file is a kind not compared (status 4);
- narrowed down a level at a time as narrow's next steps say, the two builds
  of examples/affine_kernel.c, one contracting into a fused multiply-add
  from 3 on: the slices, the batches and the inputs that differ are those a plain
  loop here finds, rounding as C does.
"""
import argparse
import hashlib
import math
import os
import re
import shutil
import struct
import subprocess
import sys

CHECKSUM = re.compile(r"md5 checksum = ([0-9A-F]{32})")

# A kind from the protocol page alone: the result type, a bit range, batches
# answered in order, the end on a count of 0.
PROTOCOL_KIND = r'''
import array, math, sys

def read(n):
    data = sys.stdin.buffer.read(n)
    return data if len(data) == n else b""

sys.stdout.buffer.write(b"velmora-kind 1 f32 0x3F800000..0x3FBFFFFF 1 square root plus one\n")
sys.stdout.buffer.flush()
while True:
    count = array.array("I", read(4))  # this machine is little-endian, as the protocol is
    if not count or count[0] == 0:
        sys.exit(0)
    inputs = array.array("f", read(4 * count[0]))
    results = array.array("f", [math.sqrt(x) + 1.0 for x in inputs])
    sys.stdout.buffer.write(results.tobytes())
    sys.stdout.buffer.flush()
'''


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def sums(locate, *args):
    run = subprocess.run(locate + ["sums", *args], capture_output=True, timeout=500)
    if run.returncode != 0:
        fail("sums %s: status %d, %s" % (" ".join(args), run.returncode, run.stderr.decode(errors="replace")))
    return run.stdout.decode(), CHECKSUM.findall(run.stdout.decode())


def reference_checksum(source, kind):
    with open(os.path.join(source, "reference", "checksums.tsv")) as table:
        for line in table:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[0] == kind and fields[1] == "all":
                return fields[2]
    fail("no reference checksum of " + kind)


def build_example(source, work):
    compilers = [("cc", ["-std=c99"]), ("c++", ["-x", "c++", "-std=c++20"])]
    built = None
    for compiler, language in compilers:
        if shutil.which(compiler) is None:
            fail("no %s on PATH" % compiler)
        out = os.path.join(work, "sqrt_kernel_" + compiler.replace("+", "x"))
        command = [compiler, *language, "-Wall", "-Wextra", "-pedantic", "-Werror", "-O2",
                   "-I", os.path.join(source, "include"), os.path.join(source, "examples", "sqrt_kernel.c"),
                   "-o", out, "-lm"]
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            fail("%s: %s" % (" ".join(command), run.stderr))
        built = built or out
    return built


def locate_run(locate, *args, status=0):
    run = subprocess.run(locate + list(args), capture_output=True, text=True, timeout=120)
    if run.returncode != status:
        fail("%s: status %d, not %d: %s%s" % (" ".join(args), run.returncode, status, run.stdout, run.stderr))
    return run.stdout


def records(path):
    """A fingerprint's lines from its level line to its end line, both left
    out: what does not depend on the date or the command line."""
    with open(path) as f:
        lines = f.read().splitlines()
    return lines[lines.index("level: slices") + 1:-1]


def build_small(source, work, name, bits):
    out = os.path.join(work, name)
    command = ["cc", "-std=c99", "-O2", "-DSQRT_RANGE=\"%s\"" % bits, "-I", os.path.join(source, "include"),
               os.path.join(source, "examples", "sqrt_kernel.c"), "-o", out, "-lm"]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        fail("%s: %s" % (" ".join(command), run.stderr))
    return out


def fingerprints(locate, source, work):
    kernel = build_small(source, work, "sqrt_small", "0x3F800000..0x40FFFFFF")
    mark = os.path.join(work, "ran-from-a-file")
    # Run here, the command makes the mark; a file must never make it run.
    kind = "c-sqrt=touch '%s' && exec '%s'" % (mark, kernel)
    one, four = os.path.join(work, "one.txt"), os.path.join(work, "four.txt")
    locate_run(locate, "fingerprint", "--kind", kind, "-j", "1", "-o", one)
    locate_run(locate, "fingerprint", "--kind", kind, "-j", "4", "-o", four)
    if records(one) != records(four):
        fail("-j 1 and -j 4 give other records:\n%s\n%s" % (records(one), records(four)))
    slices = [l for l in records(one) if l.startswith("slice ")]
    if [l.split()[1] for l in slices] != ["c-sqrt:0:127", "c-sqrt:0:128", "c-sqrt:0:129"]:
        fail("the slices of [1, 8): %s" % slices)
    for line in slices:
        exponent = line.split()[1].split(":")[2]
        builtin = locate_run(locate, "fingerprint", "--slice", "dck_sqrt:0:" + exponent)
        if "slice dck_sqrt:0:%s %s" % (exponent, line.split()[2]) not in builtin.splitlines():
            fail("%s is not dck_sqrt's slice digest:\n%s" % (line, builtin))

    os.remove(mark)
    said = "velmora-kind 1 f32 0x3F800000..0x40FFFFFF 1 sqrtf of the C library"
    text = locate_run(locate, "narrow", one, four)
    if "c-sqrt: all 3 slices agree (program: %s)" % said not in text.splitlines() or "0 of 1 kinds differ" not in text:
        fail("narrow of -j 1 and -j 4:\n" + text)
    page = os.path.join(work, "report.html")
    locate_run(locate, "report", one, four, "-o", page)
    with open(page) as f:
        if "c-sqrt: all 3 slices agree, the program said %s" % said not in f.read():
            fail("the report does not say the program kind agrees: " + page)
    other = os.path.join(work, "other.txt")
    locate_run(locate, "fingerprint", "--kind", "c-sqrt=" + build_small(source, work, "sqrt_one", "0x3F800000..0x3FFFFFFF"),
               "-o", other)
    text = locate_run(locate, "narrow", one, other, status=4)
    wanted = "c-sqrt: not compared: the programs say two functions, A %s, B %s" % (
        said, said.replace("0x40FFFFFF", "0x3FFFFFFF"))
    if wanted not in text.splitlines():
        fail("narrow of two ranges under one NAME:\n" + text)
    if os.path.exists(mark):
        fail("narrow or report ran the program a file names")


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def affine_differs(bits):
    """Whether x*1.1+0.3 rounded twice and once differ at x. Both are exact
    in a double for x in [1, 4) (a product of 48 bits and an addend within
    its reach), so one rounding to float32 of each is C's."""
    x = struct.unpack("<f", struct.pack("<I", bits))[0]
    c, d = f32(1.1), f32(0.3)
    return x >= 3 and f32(f32(x * c) + d) != f32(x * c + d)


def narrowed(locate, source, work):
    path = os.path.join(source, "examples", "affine_kernel.c")
    sides = []
    for fused in (0, 1):
        out = os.path.join(work, "affine%d" % fused)
        run = subprocess.run(["cc", "-std=c99", "-O2", "-ffp-contract=off", "-DFUSED=%d" % fused, "-I",
                              os.path.join(source, "include"), path, "-o", out, "-lm"], capture_output=True, text=True)
        if run.returncode != 0:
            fail(run.stderr)
        sides.append("f=" + out)

    def both(name, *args):
        files = []
        for label, kind in zip("AB", sides):
            files.append(os.path.join(work, "%s-%s.txt" % (label, name)))
            locate_run(locate, args[0], "--kind", kind, *args[1:], "-o", files[-1])
        return locate_run(locate, "narrow", *files, status=1)

    # 0x40400000 is 3: the second half of exponent 128's 4096 batches.
    text = both("all", "fingerprint", "-j", "2")
    if "slice f:0:128 differs" not in text.splitlines() or "f=COMMAND --slice f:0:128 -o" not in text:
        fail("narrow of the fingerprints:\n" + text)
    text = both("slice", "fingerprint", "--slice", "f:0:128")
    # Every 64th input of a batch is enough to find the first that differs
    # (a third of [3, 4) does); a batch missed here fails the test, never
    # passes it.
    wanted = [b for b in range(4096) if any(affine_differs(0x40000000 + b * 2048 + i) for i in range(0, 2048, 64))]
    if "f=COMMAND --batch f:0:128:%d -o" % wanted[0] not in text:
        fail("narrow of the slices does not send A and B to batch %d:\n%s" % (wanted[0], text))
    text = both("batch", "dump", "--batch", "f:0:128:%d" % wanted[0])
    count = sum(affine_differs(0x40000000 + wanted[0] * 2048 + i) for i in range(2048))
    if "%d of 2048 inputs differ" % count not in text:
        fail("narrow of the dumps, %d inputs differing by a plain loop:\n%s" % (count, text))


def expected_protocol_checksum():
    digest = hashlib.md5()
    for bits in range(0x3F800000, 0x3FC00000, 2048):
        xs = struct.unpack("<2048f", struct.pack("<2048I", *range(bits, bits + 2048)))
        digest.update(struct.pack("<2048f", *(math.sqrt(x) + 1.0 for x in xs)))
    return digest.hexdigest().upper()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)

    kernel = build_example(args.source, args.work)
    text, got = sums(args.locate, "--kind", "c-sqrt=" + kernel, "-j", "1")
    if "checking c-sqrt " not in text:
        fail("the block is not headed by the kind's name:\n" + text)
    if got != [reference_checksum(args.source, "dck_sqrt")]:
        fail("the C example's checksum %s is not dck_sqrt's" % got)

    kind = os.path.join(args.work, "protocol_kind.py")
    with open(kind, "w") as f:
        f.write(PROTOCOL_KIND)
    command = "'%s' '%s'" % (sys.executable, kind)
    _, got = sums(args.locate, "--kind", "py=" + command)
    if got != [expected_protocol_checksum()]:
        fail("the Python kind's checksum %s is not hashlib's" % got)

    one, ones = sums(args.locate, "--kind", "a=" + command, "--kind", "b=" + command, "-j", "1")
    two, twos = sums(args.locate, "--kind", "a=" + command, "--kind", "b=" + command, "-j", "2")
    if len(ones) != 2 or ones != twos or one.index("checking a ") > one.index("checking b "):
        fail("two kinds: -j 1 %s, -j 2 %s" % (ones, twos))
    fingerprints(args.locate, args.source, args.work)
    narrowed(args.locate, args.source, args.work)
    print("ok")


if __name__ == "__main__":
    main()
