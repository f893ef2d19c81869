#!/usr/bin/env python3
"""include/velmora/kernel.h's loop, driven byte by byte without velmora-locate.

The harness reads whatever the pipe holds and answers every whole batch in it
with one write. What that must not break, each a row of CASES: a lone batch is
answered at once (velmora-locate may wait for it before it writes more), a
batch that arrives in pieces (its count split too) is answered once whole,
several batches in one write are answered in order, and the stream's end and
its faults end the program with the status docs/protocol.md gives. Results
are checked against Python's own square root, rounded to float32.
"""
import argparse
import math
import os
import select
import struct
import subprocess
import sys
import time

WAIT_S = 10


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def batch(first, n):
    return struct.pack("<I", n) + struct.pack("<%dI" % n, *range(first, first + n))


def expected(first, n):
    xs = struct.unpack("<%df" % n, struct.pack("<%dI" % n, *range(first, first + n)))
    return struct.pack("<%df" % n, *(math.sqrt(x) for x in xs))


def read_exactly(fd, n):
    got = b""
    deadline = time.monotonic() + WAIT_S
    while len(got) < n:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return got
        part = os.read(fd, n - len(got))
        if not part:
            return got
        got += part
    return got


# name, the pieces written (each flushed and given a moment, so that the
# program reads them apart), the answer wanted before the end, the bytes that
# end the stream, the exit status (0, or "not 0") and a line wanted on stderr.
ONE = 0x3F800000
CASES = [
    ("a lone batch, input left open", [batch(ONE, 2048)], expected(ONE, 2048), b"", 0, None),
    ("a short batch", [batch(ONE, 8)], expected(ONE, 8), struct.pack("<I", 0), 0, None),
    ("count and inputs in pieces",
     [batch(ONE, 64)[:1], batch(ONE, 64)[1:3], batch(ONE, 64)[3:100], batch(ONE, 64)[100:]],
     expected(ONE, 64), struct.pack("<I", 0), 0, None),
    ("three batches in one write, the last cut across",
     [batch(ONE, 2048) + batch(ONE + 2048, 16) + batch(ONE + 4096, 40)[:30], batch(ONE + 4096, 40)[30:]],
     expected(ONE, 2048) + expected(ONE + 2048, 16) + expected(ONE + 4096, 40), b"", 0, None),
    ("the input ends inside a batch", [batch(ONE, 8)], expected(ONE, 8), batch(ONE, 8)[:12], "not 0",
     "the input ended inside a batch"),
    ("a count above 2048", [batch(ONE, 8)], expected(ONE, 8), struct.pack("<I", 2049), "not 0",
     "a batch of 2049 inputs"),
]


def run_case(kernel, name, pieces, wanted, ending, status, line):
    child = subprocess.Popen([kernel], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        hello = b""
        while not hello.endswith(b"\n"):
            part = read_exactly(child.stdout.fileno(), 1)
            if not part:
                fail("%s: no handshake" % name)
            hello += part
        for piece in pieces:
            child.stdin.write(piece)
            child.stdin.flush()
            time.sleep(0.05)
        # Read before the input closes: an answer that waits for more input
        # or for the end never comes here.
        got = read_exactly(child.stdout.fileno(), len(wanted))
        if got != wanted:
            fail("%s: %d of %d answer bytes, %s" % (name, len(got), len(wanted),
                                                     "equal" if wanted.startswith(got) else "differing"))
        child.stdin.write(ending)
        child.stdin.close()
        code = child.wait(WAIT_S)
        rest = child.stdout.read()
        err = child.stderr.read().decode()
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    if rest:
        fail("%s: %d bytes after the answers" % (name, len(rest)))
    if (status == 0) != (code == 0):
        fail("%s: exit status %d" % (name, code))
    if line is not None and line not in err:
        fail("%s: stderr %r lacks %r" % (name, err, line))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    kernel = os.path.join(args.work, "sqrt_kernel")
    subprocess.run(["cc", "-std=c99", "-O2", "-I", os.path.join(args.source, "include"),
                    os.path.join(args.source, "examples", "sqrt_kernel.c"), "-o", kernel, "-lm"], check=True)
    for case in CASES:
        run_case(kernel, *case)
    print("ok")


if __name__ == "__main__":
    main()
