# dck_sqrt's formula as a program kind, written from docs/protocol.md alone:
#   velmora-locate sums --kind py-sqrt='python3 examples/sqrt_kind.py'
import math, struct, sys
inp, out = sys.stdin.buffer, sys.stdout.buffer
out.write(b"velmora-kind 1 f32 dck_sqrt 1 math.sqrt in Python\n")
out.flush()
while True:
    head = inp.read(4)
    n = struct.unpack("<I", head)[0] if len(head) == 4 else 0
    if n == 0:
        break
    xs = struct.unpack("<%df" % n, inp.read(4 * n))
    out.write(struct.pack("<%df" % n, *map(math.sqrt, xs)))
    out.flush()
