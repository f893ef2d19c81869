#!/usr/bin/env python3
"""Protocol version 2, the batches in a region velmora-locate shares with
each copy (docs/protocol.md, section 7):

  handshake  kernel.h says 2 only when a region it can map is offered (the
             variable names an open descriptor of at least the bytes it
             says), and 1 otherwise;
  stream     kernel.h answers frames of several slots in one write, out of
             slot order, from and into the region, and refuses a slot the
             region does not hold;
  sums       the same square root as a kernel.h build (version 2), the same
             build kept from the region (version 1), a Python kind of
             version 1 and one of version 2 written from the page alone:
             each gives the checksum hashlib gives over Python's own
             square roots rounded to float32.
"""
import argparse
import array
import hashlib
import math
import mmap
import os
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

LO, HI = 0x3F800000, 0x3F8FFFFF  # [1, 1.125): 2^20 inputs, 512 batches
BATCH = 2048
IN, OUT = 4 * BATCH, 8 * BATCH
SLOTS = 32
BYTES = SLOTS * (IN + OUT)
VARIABLE = "VELMORA_KIND_SHARED"

KERNEL_C = r"""
#include <math.h>
#include "velmora/kernel.h"
static float root(float x) { return sqrtf(x); }
VELMORA_KIND_F32(root, "0x3F800000..0x3F8FFFFF", "1", "sqrtf over [1, 1.125)");
"""

PY_V1 = r"""
import math, struct, sys
inp, out = sys.stdin.buffer, sys.stdout.buffer
out.write(b"velmora-kind 1 f32 0x3F800000..0x3F8FFFFF 1 math.sqrt in Python\n")
out.flush()
while True:
    head = inp.read(4)
    n = struct.unpack("<I", head)[0] if len(head) == 4 else 0
    if n == 0:
        break
    xs = struct.unpack("<%df" % n, inp.read(4 * n))
    out.write(struct.pack("<%df" % n, *map(math.sqrt, xs)))
    out.flush()
"""

# docs/protocol.md, section 7's loop, over this range.
PY_V2 = r"""
import math, mmap, os, struct, sys
inp, out = sys.stdin.buffer, sys.stdout.buffer
fd, size = map(int, os.environ["VELMORA_KIND_SHARED"].split(":"))
region, slots = mmap.mmap(fd, size), size // 24576
out.write(b"velmora-kind 2 f32 0x3F800000..0x3F8FFFFF 1 math.sqrt in Python\n")
out.flush()
while True:
    frame = inp.read(8)
    n, slot = struct.unpack("<II", frame) if len(frame) == 8 else (0, 0)
    if n == 0:
        break
    xs = struct.unpack_from("<%df" % n, region, 8192 * slot)
    struct.pack_into("<%df" % n, region, 8192 * slots + 16384 * slot, *map(math.sqrt, xs))
    out.write(frame)
    out.flush()
"""


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def roots(bits):
    xs = array.array("f", array.array("I", bits).tobytes())
    return array.array("f", (math.sqrt(x) for x in xs)).tobytes()


def expected():
    """MD5 over the results in velmora's walk order: one exponent, sign 0,
    the mantissas ascending, every batch a multiple of eight."""
    digest = hashlib.md5()
    for bits in checks.range_batches(LO, HI):
        digest.update(roots(bits))
    return digest.hexdigest().upper()


def region_of(size):
    fd = os.memfd_create("test-region")
    os.ftruncate(fd, size)
    return fd


def start(kernel, variable=None, fd=None):
    env = {k: v for k, v in os.environ.items() if k != VARIABLE}
    if variable is not None:
        env[VARIABLE] = variable
    return subprocess.Popen([kernel], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env, pass_fds=(fd,) if fd is not None else ())


def check_handshake(kernel):
    full, small = region_of(BYTES), region_of(IN + OUT - 1)
    # what is offered, the version wanted
    cases = [
        ("nothing", None, None, b"1"),
        ("a region", "%d:%d" % (full, BYTES), full, b"2"),
        ("a descriptor not open in the program", "%d:%d" % (full, BYTES), None, b"1"),
        ("more bytes named than the region holds", "%d:%d" % (full, BYTES + 1), full, b"1"),
        ("too small for one slot", "%d:%d" % (small, IN + OUT - 1), small, b"1"),
        ("no size", "%d" % full, full, b"1"),
    ]
    for name, variable, fd, version in cases:
        child = start(kernel, variable, fd)
        line, _ = child.communicate(b"", timeout=10)
        if not line.startswith(b"velmora-kind " + version + b" f32 "):
            fail("handshake, %s: %r, not version %s" % (name, line, version.decode()))


def check_stream(kernel):
    fd = region_of(BYTES)
    region = mmap.mmap(fd, BYTES)
    one, two = list(range(LO, LO + 8)), list(range(LO + 4096, LO + 4096 + BATCH))
    region[IN * 5:IN * 5 + 32] = array.array("I", one).tobytes()
    region[0:IN] = array.array("I", two).tobytes()
    frames = [(8, 5), (BATCH, 0)]
    child = start(kernel, "%d:%d" % (fd, BYTES), fd)
    child.stdout.readline()
    said = b"".join(array.array("I", f).tobytes() for f in frames)
    # Both frames in one write, then one for a slot the region has not.
    out, err = child.communicate(said + array.array("I", [8, SLOTS]).tobytes(), timeout=10)
    if out != said:
        fail("stream: done frames %r, not %r" % (out, said))
    answers = IN * SLOTS
    if region[answers + OUT * 5:answers + OUT * 5 + 32] != roots(one):
        fail("stream: slot 5's answer is not the roots of its inputs")
    if region[answers:answers + 4 * BATCH] != roots(two):
        fail("stream: slot 0's answer is not the roots of its inputs")
    if child.returncode == 0 or b"slot 32 of 32" not in err:
        fail("stream: a frame past the last slot: status %d, %r" % (child.returncode, err))


def check_sums(locate, kernel, work):
    kinds = [("c2", kernel), ("c1", "env -u %s '%s'" % (VARIABLE, kernel))]
    for name, text in (("py1", PY_V1), ("py2", PY_V2)):
        path = os.path.join(work, name + ".py")
        with open(path, "w") as f:
            f.write(text)
        kinds.append((name, "'%s' '%s'" % (sys.executable, path)))
    args = locate + ["sums", "-j", "2"]
    for name, command in kinds:
        args += ["--kind", "%s=%s" % (name, command)]
    run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail("sums: status %d, %s" % (run.returncode, run.stderr))
    got = re.findall(r"md5 checksum = ([0-9A-F]{32})", run.stdout)
    want = expected()
    if got != [want] * len(kinds):
        fail("sums: checksums %s of %s, hashlib's %s" % (got, [k for k, _ in kinds], want))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    source, kernel = os.path.join(args.work, "root.c"), os.path.join(args.work, "root")
    with open(source, "w") as f:
        f.write(KERNEL_C)
    subprocess.run(["cc", "-std=c99", "-O2", "-Wall", "-Wextra", "-pedantic", "-Werror", "-I",
                    os.path.join(args.source, "include"), source, "-o", kernel, "-lm"], check=True)
    check_handshake(kernel)
    check_stream(kernel)
    check_sums(args.locate, kernel, args.work)
    print("ok")


if __name__ == "__main__":
    main()
