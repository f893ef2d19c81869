#!/usr/bin/env python3
"""A program kind that makes one fault, named by its argument: the other
side of program_faults.py. Each well-behaved step is the protocol's own,
and an argument that names no fault ("good") makes none: the other side of
a diff. "shared:FAULT" makes the same fault speaking version 2, its
batches in the region velmora-locate offers."""
import mmap
import os
import signal
import struct
import sys
import time

inp, out = sys.stdin.buffer, sys.stdout.buffer
fault = sys.argv[1]
shared = fault.startswith("shared:")
fault = fault[len("shared:"):] if shared else fault
GOOD = b"velmora-kind %d f32 0x3F800000..0x3F800FFF 1 two batches\n" % (2 if shared else 1)
IN, OUT = 4 * 2048, 8 * 2048
if shared:
    fd, size = map(int, os.environ["VELMORA_KIND_SHARED"].split(":"))
    region, slots = mmap.mmap(fd, size), size // (IN + OUT)
last = [0, 0]  # the count and slot of the batch last read


def say(line=GOOD):
    out.write(line)
    out.flush()


def batch():
    head = inp.read(4)
    n = struct.unpack("<I", head)[0] if len(head) == 4 else 0
    if not n or not shared:
        return inp.read(4 * n) if n else None
    slot = struct.unpack("<I", inp.read(4))[0]
    last[:] = [n, slot]
    return region[IN * slot:IN * slot + 4 * n]


def answer(results, count=None, slot=None):
    """The results of the batch last read; a frame of another count or slot
    when told."""
    if not shared:
        out.write(results)
    else:
        at = IN * slots + OUT * last[1]
        region[at:at + len(results)] = results
        out.write(struct.pack("<II", last[0] if count is None else count, last[1] if slot is None else slot))


if fault == "exits-before-handshake":
    sys.stderr.write("cannot find my tables\n")
    sys.exit(5)
if fault == "bad-handshake":
    say(b"hello\n")
    time.sleep(5)
if fault == "unknown-version":
    say(b"velmora-kind 9 f32 all 1 from the future\n")
    time.sleep(5)
if fault == "no-handshake":
    time.sleep(60)
if fault == "other-range":
    say(GOOD.replace(b"0x3F800FFF", b"0x3F801FFF"))
elif fault == "integers":
    say(GOOD.replace(b" f32 ", b" i32 "))
else:
    say()
if fault == "closes-input":
    os.close(0)
    time.sleep(0.5)
    sys.exit(0)
xs = batch()
if fault == "exits-during-walk":
    sys.exit(7)
if fault == "segfault":
    os.kill(os.getpid(), signal.SIGSEGV)
if fault == "too-few":
    out.write(xs[: len(xs) // 2] if not shared else struct.pack("<I", last[0]))
    out.flush()
    sys.exit(0)
if fault == "too-many":
    answer(xs)
    out.write(xs[:4])
    out.flush()
if fault == "count-over":
    answer(xs, count=last[0] + 8)
    out.flush()
if fault == "other-slot":
    answer(xs, slot=last[1] + 1)
    out.flush()
if fault == "no-answer":
    time.sleep(60)
if fault == "slow":
    time.sleep(2)
while xs is not None:
    answer(xs)
    out.flush()
    xs = batch()
