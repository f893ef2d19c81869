#!/usr/bin/env python3
"""velmora-locate diff with program kinds.

- examples/damped_step.c built natively with gcc and for aarch64 with
  aarch64-linux-gnu-gcc (run under qemu-user), both at -O2 with the default
  contraction: the diff of the two counts as many differing inputs as
  fused_count.c (v*k+c rounded twice against fmaf, a plain loop) counts, the
  same bytes for -j 1 and -j 3; built with -ffp-contract=off, they agree;
- a program against a KIND@ROUTE over one slice: the sqrt example agrees
  with dck_sqrt@sse-sqrt; a truncating i32 program against dck_round's
  rounding route differs on exactly the inputs 1.5 to 2 (one binade's upper
  half, 2^22 of them), the values shown as integers and the sides by NAME.
Exits 77 (skipped) when this machine has no aarch64 cross compiler or qemu.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

SKIP = 77
SYSROOT = "/usr/aarch64-linux-gnu"
STEP_LO, STEP_HI = 0x3F000000, 0x3F9FFFFF  # examples/damped_step.c's range
STEP_K, STEP_C = "0.995", "0.0163"         # and its constants

TRUNC_KIND = r'''
#include <stdint.h>
#include "velmora/kernel.h"
static int32_t truncated(float x) { return (int32_t)x; }
VELMORA_KIND_I32(truncated, "dck_trunc", "1", "C cast to int32_t");
'''


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def build(compiler, source, out, *flags):
    command = [compiler, "-O2", "-Wall", "-Wextra", "-Werror", *flags, source, "-o", out, "-lm"]
    run = subprocess.run(command, capture_output=True, text=True)
    if run.returncode != 0:
        fail("%s: %s" % (" ".join(command), run.stderr))
    return out


def diff(locate, *args, status=None):
    run = subprocess.run(locate + ["diff", *args], capture_output=True, text=True, timeout=240)
    if status is not None and run.returncode != status:
        fail("diff %s: status %d, not %d: %s" % (" ".join(args), run.returncode, status, run.stderr))
    return run.stdout


def last_line(text):
    return text.splitlines()[-1] if text else ""


def cross_builds(locate, source, work, qemu, include):
    step = os.path.join(source, "examples", "damped_step.c")
    counter = build("gcc", os.path.join(source, "tests", "programs", "fused_count.c"), os.path.join(work, "fused_count"),
                    "-std=c99", "-pedantic", "-ffp-contract=off")
    count = subprocess.run([counter, "%X" % STEP_LO, "%X" % STEP_HI, STEP_K, STEP_C], capture_output=True, text=True,
                           check=True).stdout.strip()
    emulated = "'%s' '%s' '%s' " % (os.path.join(source, "cmake", "qemu-emulator.sh"), qemu, SYSROOT)
    values = STEP_HI - STEP_LO + 1
    for contraction, expected in ((), count), (("-ffp-contract=off",), "0"):
        x86 = build("gcc", step, os.path.join(work, "step_x86"), include, *contraction)
        arm = build("aarch64-linux-gnu-gcc", step, os.path.join(work, "step_arm64"), include, *contraction)
        kinds = ["--kind", "x86=" + x86, "--kind", "arm=" + emulated + arm, "x86", "arm"]
        one = diff(locate, *kinds, "-j", "1", status=1 if expected != "0" else 0)
        three = diff(locate, *kinds, "-j", "3")
        if last_line(one) != "%s of %d inputs differ" % (expected, values):
            fail("flags %s: %r, where the plain loop counts %s" % (contraction, last_line(one), expected))
        if one != three:
            fail("flags %s: -j 1 and -j 3 differ:\n%s\n%s" % (contraction, one, three))
        if not one.startswith("A: x86, program " + x86 + ": damped step") or "\nB: arm, program " not in one:
            fail("the sides are not shown by their names:\n" + one)
        if not contraction:
            sliced(locate, kinds, counter)
    if count == "0":
        fail("the plain loop counts no input where fusing changes the result: the example shows nothing")


def sliced(locate, kinds, counter):
    """Two programs over one slice and one batch of it, named by either
    NAME, against the plain loop over just those inputs; a slice outside
    the range the handshakes said is refused before the walk."""
    for scope, lo_hi_name, (lo, hi) in (("--slice", "arm:0:127", (127 << 23, STEP_HI)),
                                        ("--batch", "x86:0:126:5", ((126 << 23) + 5 * 2048, (126 << 23) + 6 * 2048 - 1))):
        expected = subprocess.run([counter, "%X" % lo, "%X" % hi, STEP_K, STEP_C], capture_output=True, text=True,
                                  check=True).stdout.strip()
        out = diff(locate, *kinds, scope, lo_hi_name, "-j", "2", status=1)
        if last_line(out) != "%s of %d inputs differ" % (expected, hi - lo + 1):
            fail("%s %s: %r, where the plain loop counts %s" % (scope, lo_hi_name, last_line(out), expected))
        if "\nwalked: only %s %s," % (scope[2:], lo_hi_name) not in out:
            fail("%s %s: the report does not name its scope:\n%s" % (scope, lo_hi_name, out))
    run = subprocess.run(locate + ["diff", *kinds, "--slice", "x86:0:128"], capture_output=True, text=True, timeout=60)
    if run.returncode != 2 or run.stderr != "velmora-locate: kind x86: x86 walks exponents 126 to 127, not 128\n":
        fail("a slice outside the range: status %d, %r" % (run.returncode, run.stderr))


def against_routes(locate, source, work, include):
    root = build("gcc", os.path.join(source, "examples", "sqrt_kernel.c"), os.path.join(work, "sqrt_kernel"), include)
    text = diff(locate, "--kind", "mine=" + root, "mine", "dck_sqrt@sse-sqrt", "--slice", "dck_sqrt:0:127", status=0)
    if last_line(text) != "0 of %d inputs differ" % 2**23:
        fail("sqrtf against SQRTSS over one binade: %r" % last_line(text))

    trunc_source = os.path.join(work, "trunc_kind.c")
    with open(trunc_source, "w") as f:
        f.write(TRUNC_KIND)
    trunc = build("gcc", trunc_source, os.path.join(work, "trunc_kind"), include)
    args = ["--kind", "t=" + trunc, "t", "dck_round@sse-round-cvtss2si", "--slice", "dck_round:0:127", "--limit", "1"]
    text = diff(locate, *args, status=1)
    for line in ("results: 32-bit integers; distance |A - B|",
                 "0x3FC00000 1.5              0x00000001 1                0x00000002 2                1",
                 "%d of %d inputs differ" % (2**22, 2**23)):
        if line not in text.splitlines():
            fail("trunc against round: no line %r in\n%s" % (line, text))
    report = json.loads(diff(locate, *args, "--json", status=1))
    a, b = report["a"], report["b"]
    if (a["kind"], a["route"], a["program"]["range"], b["route"]) != ("t", None, "dck_trunc", "sse-round-cvtss2si"):
        fail("the JSON sides: %r %r" % (a, b))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    include = "-I" + os.path.join(args.source, "include")
    against_routes(args.locate, args.source, args.work, include)
    qemu = shutil.which("qemu-aarch64")
    if shutil.which("aarch64-linux-gnu-gcc") is None or qemu is None or not os.path.isdir(SYSROOT):
        print("skipped the aarch64 builds: no aarch64-linux-gnu-gcc, qemu-aarch64 or %s "
              "(scripts/install-deps.sh installs them)" % SYSROOT)
        sys.exit(SKIP)
    cross_builds(args.locate, args.source, args.work, qemu, include)
    print("ok")


if __name__ == "__main__":
    main()
