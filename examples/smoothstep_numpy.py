# smoothstep(0, 1, x) in numpy's float32, the function of smoothstep_kernel.c
# (every operation rounded to float32 as C's float arithmetic rounds it):
#   velmora-locate sums --kind np-smooth='/usr/bin/python3 examples/smoothstep_numpy.py'
import sys
import numpy as np

inp, out = sys.stdin.buffer, sys.stdout.buffer
out.write(b"velmora-kind 1 f32 0x3F000000..0x3F0FFFFF 1 smoothstep(0, 1, x) in numpy float32\n")
out.flush()
zero, one, two, three = (np.float32(v) for v in (0, 1, 2, 3))  # Python numbers could widen to float64
while True:
    head = inp.read(4)
    n = int.from_bytes(head, "little") if len(head) == 4 else 0
    if n == 0:
        break
    t = np.clip(np.frombuffer(inp.read(4 * n), dtype="<f4"), zero, one)
    out.write((t * t * (three - two * t)).astype("<f4").tobytes())
    out.flush()
