#!/usr/bin/env python3
"""The examples of examples/ walked by velmora-locate sums --kind, each
checksum against MD5 over the same results computed here (hashlib), the
inputs in velmora's walk order and batches (docs/protocol.md, section 5):

  numpy    smoothstep_numpy.py and a native build of smoothstep_kernel.c, the
           same function in float32: both give the float32 one's checksum;
  node     smoothstep.js, the function in double rounded once to float32;
  windows  smoothstep_kernel.c built with MinGW-w64 through kernel.h, walked
           by the Windows velmora-locate (the launcher runs it under Wine,
           and it runs the kind through cmd /c).

The expected results come from plain Python: a float32 step is the double
operation rounded to float32 (exact for +, - and * of two floats, whose
double result is exact or rounded once), a double one is Python's own.
Exits 77, saying why, when the interpreter or compiler a mode needs is
missing.
"""
import argparse
import array
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

CHECKSUM = re.compile(r"md5 checksum = ([0-9A-F]{32})")
LO, HI = 0x3F000000, 0x3F0FFFFF  # the examples' range: [0.5, 0.5625)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def skip(message):
    print("SKIPPED: " + message)
    sys.exit(77)


def as_floats(bits):
    return array.array("f", array.array("I", bits).tobytes())


def clamp(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def smoothstep_f32(xs):
    f32 = lambda values: array.array("f", values)  # rounds each double to float32
    t = [clamp(x) for x in xs]
    square = f32(a * a for a in t)
    rest = f32(3.0 - b for b in f32(2.0 * a for a in t))
    return f32(a * b for a, b in zip(square, rest))


def smoothstep_f64(xs):
    return array.array("f", (t * t * (3.0 - 2.0 * t) for t in map(clamp, xs)))


def expected(function):
    # The tail rule (inputs after the last whole group of eight digested as
    # they are) never applies here: every batch is a multiple of eight.
    digest = hashlib.md5()
    for bits in checks.range_batches(LO, HI):
        assert len(bits) % 8 == 0
        digest.update(function(as_floats(bits)).tobytes())
    return digest.hexdigest().upper()


def sums(locate, kinds, cwd=None):
    args = locate + ["sums", "-j", "2"]
    for name, command in kinds:
        args += ["--kind", "%s=%s" % (name, command)]
    run = subprocess.run(args, capture_output=True, timeout=240, cwd=cwd)
    text = run.stdout.decode(errors="replace")
    if run.returncode != 0:
        fail("%s: status %d, %s" % (" ".join(args), run.returncode, run.stderr.decode(errors="replace")))
    for name, _ in kinds:
        if "checking %s " % name not in text:
            fail("no block headed %s:\n%s" % (name, text))
    return CHECKSUM.findall(text)


def build(cc, source, out):
    command = [cc, "-std=c99", "-O2", "-Wall", "-Wextra", "-pedantic", "-Werror",
               "-I", os.path.join(source, "include"), os.path.join(source, "examples", "smoothstep_kernel.c"),
               "-o", out]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        fail("%s: %s" % (" ".join(command), run.stderr))
    return out


def numpy_interpreter():
    """This interpreter if it has numpy, else the system's (a pyenv one
    often has none; python3-numpy is the system's). Asked for a name of
    numpy's: a folder named numpy where it runs would import too."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(candidate) and subprocess.run(
                [candidate, "-c", "import numpy; numpy.frombuffer"], capture_output=True).returncode == 0:
            return candidate
    skip("no Python interpreter with numpy (%s, /usr/bin/python3): scripts/install-deps.sh installs python3-numpy"
         % sys.executable)


def check_numpy(args):
    python = numpy_interpreter()
    if shutil.which("cc") is None:
        skip("no cc on PATH for smoothstep_kernel.c")
    kernel = build("cc", args.source, os.path.join(args.work, "smoothstep_kernel"))
    example = os.path.join(args.source, "examples", "smoothstep_numpy.py")
    got = sums(args.locate, [("np-smooth", "'%s' '%s'" % (python, example)), ("c-smooth", kernel)])
    want = expected(smoothstep_f32)
    if got != [want, want]:
        fail("numpy and C checksums %s, hashlib's %s" % (got, want))


def check_node(args):
    node = shutil.which("node") or shutil.which("nodejs")
    if node is None:
        skip("no node on PATH: scripts/install-deps.sh installs nodejs")
    example = os.path.join(args.source, "examples", "smoothstep.js")
    got = sums(args.locate, [("js-smooth", "'%s' '%s'" % (node, example))])
    want = expected(smoothstep_f64)
    if got != [want]:
        fail("the Node.js checksum %s, hashlib's %s" % (got, want))
    if want == expected(smoothstep_f32):
        fail("rounding once and at every step agree on every input: the check tells nothing")


def check_windows(args):
    if not args.cc or not os.path.exists(args.cc):
        skip("no MinGW-w64 C compiler (%s)" % args.cc)
    build(args.cc, args.source, os.path.join(args.work, "smoothstep_kernel.exe"))
    # A name cmd finds in the current folder: no Unix path reaches Windows.
    got = sums(args.locate, [("c-smooth", "smoothstep_kernel.exe")], cwd=args.work)
    want = expected(smoothstep_f32)
    if got != [want]:
        fail("the MinGW build's checksum %s, hashlib's %s" % (got, want))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["numpy", "node", "windows"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cc", help="windows: the MinGW-w64 C compiler")
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    if sys.byteorder != "little":
        skip("the expected bytes are this machine's order, and the protocol's is little-endian")
    os.makedirs(args.work, exist_ok=True)
    {"numpy": check_numpy, "node": check_node, "windows": check_windows}[args.mode](args)
    print("ok")


if __name__ == "__main__":
    main()
