#!/usr/bin/env python3
"""A program kind that makes one fault, named by its argument: the other
side of program_faults.py. Each well-behaved step is the protocol's own,
and an argument that names no fault ("good") makes none: the other side of
a diff."""
import os
import signal
import struct
import sys
import time

inp, out = sys.stdin.buffer, sys.stdout.buffer
fault = sys.argv[1]
GOOD = b"velmora-kind 1 f32 0x3F800000..0x3F800FFF 1 two batches\n"


def say(line=GOOD):
    out.write(line)
    out.flush()


def batch():
    head = inp.read(4)
    n = struct.unpack("<I", head)[0] if len(head) == 4 else 0
    return inp.read(4 * n) if n else None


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
    out.write(xs[: len(xs) // 2])
    out.flush()
    sys.exit(0)
if fault == "too-many":
    out.write(xs + xs[:4])
    out.flush()
if fault == "no-answer":
    time.sleep(60)
if fault == "slow":
    time.sleep(2)
while xs is not None:
    out.write(xs)
    out.flush()
    xs = batch()
