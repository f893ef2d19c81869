#!/usr/bin/env python3
"""velmora-locate as a user starts it: `routes`, a diff over a whole range,
a refused command line, --help and --version, with their statuses and the bytes they print.
Run in every tree; a Windows program runs under the emulator command given
before it (Wine), so this shows that the Windows build runs at all.

    program_runs.py --built-for "Win64 x86_64" --package "1.0.0 (velmora-3.2.2-x86-64)" [--one-slice] -- [EMULATOR...] PROGRAM"""

import json
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# dck_sqrt walks exponents 1 to 254, sign +, all 2^23 mantissas each.
SQRT_VALUES = 254 * 2**23


def run(command, *args):
    done = checks.run(command + list(args), timeout=500)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def main():
    if sys.argv[1:2] != ["--built-for"] or sys.argv[3:4] != ["--package"] or "--" not in sys.argv[5:7]:
        print(__doc__)
        return 2
    built_for = sys.argv[2]
    package = sys.argv[4]
    one_slice = sys.argv[5] == "--one-slice"
    command = checks.after_dashes(sys.argv[5:])
    failures = checks.Failures()
    expect = failures.expect

    status, out, err = run(command, "routes")
    expect(f"routes: status {status}, stderr {err!r}", status == 0 and err == "")
    rows = [line for line in out.split("\n") if line.startswith("dck_")]
    # 18 kinds in five profiles.
    expect(f"routes: {len(rows)} rows, not 90", len(rows) == 90)
    expect("routes: CR in the output", "\r" not in out)
    expect("routes: no row of x87-sin-double", any(re.match(r"dck_sin +2\.6\.4-x86-64\*? +x87-sin-double ", r) for r in rows))
    expect("routes: no row of a64-neon-frsqrte",
           any(re.match(r"dck_sse_rsqrtps +3\.2\.2-aarch64\*? +a64-neon-frsqrte ", r) for r in rows))
    expect("routes: the fused route not listed", re.search(r"^a64-software-sin-double-fused +A64: ", out, re.M))

    # Both square roots are correctly rounded, so they agree on every input;
    # the whole range is walked in well under a minute even under Wine. An
    # aarch64 build has no x87: its other side is the root through double,
    # and the x87 one is refused. With --one-slice (the aarch64 tree under
    # qemu-user and the sanitizer trees, where the whole range takes
    # minutes, and the 2.6.4 programs, whose engine is the 3.2.2 ones' objects)
    # the diff walks one slice, [1, 2): 4096 batches through the same pool
    # and merge.
    aarch64 = built_for.endswith("aarch64")
    b, b_route = (("dck_sqrt@2.6.4-x86-64", "sse2-sqrt-double: SSE2: CVTSS2SD, SQRTSD, CVTSD2SS") if aarch64
                  else ("dck_sqrt@2.6.4-i386", "x87-sqrt: x87: FLD, FSQRT, FSTP"))
    part, values = (("--slice", "dck_sqrt:0:127"), 2**23) if one_slice else ((), SQRT_VALUES)
    status, out, err = run(command, "diff", "dck_sqrt@3.2.2-x86-64", b, *part, "-j", "4")
    lines = out.split("\n")
    expect(f"diff: status {status}, stderr {err!r}", status == 0 and err == "")
    expect(f"diff: last line {lines[-2:]!r}", lines[-2:] == [f"0 of {values} inputs differ", ""])
    expect("diff: header", lines[0].startswith("A: dck_sqrt@3.2.2-x86-64, route sse-sqrt: SSE: SQRTSS")
           and lines[1].startswith(f"B: {b}, route {b_route}"))
    if aarch64:
        status, out, err = run(command, "diff", "dck_sqrt", "dck_sqrt@2.6.4-i386")
        expect(f"x87 refused: status {status}, stdout {out!r}, stderr {err!r}", status == 2 and out == "" and err ==
               "velmora-locate: dck_sqrt@2.6.4-i386: route x87-sqrt cannot run in this build: x87: no aarch64 counterpart\n")
    # x86 names its processor by CPUID's family, model and stepping; aarch64
    # by MIDR_EL1's part, variant and revision.
    processor = (r"processor: \S.*, part 0x[0-9a-f]{3}, variant \d+, revision \d+$" if aarch64
                 else r"processor: \S.*, family \d+, model \d+, stepping \d+$")
    expect("diff: no processor line", any(re.match(processor, l) for l in lines))

    # A route named after '@', here the fused sine no profile takes: one
    # slice, [1, 2), both polynomials. Contraction moves some doubles by an
    # ulp but no single of the kind (docs/routes.md); under Wine this is
    # MinGW's fma at work.
    fused = ("diff", "dck_sin@3.2.2-x86-64", "dck_sin@a64-software-sin-double-fused", "--slice", "dck_sin:0:127")
    status, out, err = run(command, *fused)
    lines = out.split("\n")
    expect(f"diff with a route: status {status}, stderr {err!r}", status == 0 and err == "")
    expect(f"diff with a route: header {lines[1]!r}",
           lines[1].startswith("B: dck_sin, route a64-software-sin-double-fused: A64: FCVT"))
    expect(f"diff with a route: last line {lines[-2:]!r}", lines[-2:] == [f"0 of {2**23} inputs differ", ""])
    # The document's sides only: one batch is enough, and the slice above
    # costs most of a minute in the -O0 sanitizer tree.
    status, out, err = run(command, *fused[:3], "--batch", "dck_sin:0:127:0", "--json")
    side = json.loads(out)["b"] if status == 0 else {}
    expect(f"diff with a route --json: status {status}, side B {side!r}",
           side.get("route") == "a64-software-sin-double-fused" and "profile" in side and side["profile"] is None)

    status, out, err = run(command, "diff", "dck_sqrt", "dck_sse_rsqrtps@3.2.2-x86-64")
    expect(f"refused: status {status}", status == 2)
    expect(f"refused: stdout {out!r}", out == "")
    expect(f"refused: stderr {err!r}", err.replace("\r\n", "\n") ==
           "velmora-locate: dck_sse_rsqrtps has no route in profile 3.2.2-x86-64; "
           "it has one in 3.2.2-i386, 2.6.4-i386 and 3.2.2-aarch64\n")

    status, out, err = run(command, "--help")
    expect(f"--help: status {status}, stderr {err!r}", status == 0 and err == "")
    expect(f"--help: {out[:40]!r}", out.startswith("usage: velmora-locate routes [--json]\n"))

    # The package's version and name, then the build line, which names the
    # target the program was built for: a Windows program says Win64 or
    # Win32 even though Linux runs it.
    status, out, err = run(command, "--version")
    expect(f"--version: status {status}, stderr {err!r}", status == 0 and err == "")
    expect(f"--version: {out!r}",
           re.fullmatch(r"velmora-locate " + re.escape(package) + r", built using \d+\.\d+\.\d+ for " + re.escape(built_for) + r"\r?\n", out))

    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
