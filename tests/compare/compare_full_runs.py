#!/usr/bin/env python3
"""velmora-compare over saved whole runs of different profiles.

    compare_full_runs.py --tool BUILD/velmora-compare [--reference-file TSV] OUT1 OUT2 [...]

The outputs are whole runs on one machine (--same-processor). Checks that the
tool gives them exit status 0 (nothing differs unexpectedly, no output is
incomplete), that no row says DIFFER or incomplete, that the
processor-independent kinds agree across all outputs, that dck_one_div_sqrt
differs as expected when the outputs come from both releases, and that each
output alone agrees with the reference checksums of its profile (--reference).
"""

import argparse
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# The same bits in every profile on every processor.
EVERYWHERE = ["dck_round", "dck_trunc", "dck_frac", "dck_bd_sin", "dck_tricky_sin", "dck_mul",
              "dck_mulWTypecast", "dck_mulPiConst", "dck_mulPiConstWTypecast", "dck_one_div_x", "dck_sqrt"]
CHECKSUM = re.compile(r"^[0-9A-F]{32}$")
PROFILE = re.compile(r"\b(2\.6\.4|3\.2\.2) (x86-64|i386)\b")


def run(command):
    done = checks.run(command, stdin=None, text=True)
    return done.returncode, done.stdout, done.stderr


def table(report):
    """Legend lines and {kind: (cells, verdict)} of a report."""
    lines = report.split("\n")
    blank = lines.index("")
    legend = lines[:blank]
    rows = {}
    for line in lines[blank + 2:]:
        if not line:
            break
        fields = re.split(r"  +", line.rstrip())
        rows[fields[0]] = (fields[1:-1], fields[-1])
    return legend, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="the velmora-compare binary")
    parser.add_argument("--reference-file", help="reference checksums (default: the tool's own)")
    parser.add_argument("outputs", nargs="+", help="saved outputs of velmora")
    args = parser.parse_args()
    if len(args.outputs) < 2:
        parser.error("give two or more outputs")

    failures = []
    status, out, err = run([args.tool, "--same-processor"] + args.outputs)
    if status not in (0, 1, 3) or err:
        print(f"FAILED: velmora-compare exited {status}: {err.strip()}")
        return 1
    legend, rows = table(out)
    if status != 0:
        failures.append(f"exit status {status}: {out.strip().splitlines()[-1]}")

    for kind in EVERYWHERE:
        cells, verdict = rows.get(kind, ([], "no row"))
        if verdict != "agree" or not all(CHECKSUM.match(c) for c in cells):
            failures.append(f"{kind} must agree in every output: {cells} {verdict}")
    bad = [kind for kind, (_, verdict) in rows.items() if verdict.startswith("DIFFER") or verdict == "incomplete"]
    if bad:
        failures.append(f"rows that differ unexpectedly or are incomplete: {bad}")
    releases = {m.group(1) for m in (PROFILE.search(line) for line in legend) if m}
    if len(releases) > 1 and rows.get("dck_one_div_sqrt", ([], ""))[1] != "differ, expected":
        failures.append("dck_one_div_sqrt must differ as expected between the 2.6.4 and 3.2.2 outputs")

    for output in args.outputs:
        command = [args.tool, "--reference"]
        if args.reference_file:
            command += ["--reference-file", args.reference_file]
        status, out, err = run(command + [output])
        if status != 0:
            failures.append(f"{output}: --reference exited {status}: {err.strip() or out.strip().splitlines()[-1]}")
            continue
        _, reference_rows = table(out)
        for kind in EVERYWHERE:
            verdict = reference_rows.get(kind, ([], "no row"))[1]
            if verdict != "agree":
                failures.append(f"{output}: {kind} against the reference: {verdict}")

    return checks.finish(failures, f"velmora-compare agrees with the expectations over {len(args.outputs)} outputs")


if __name__ == "__main__":
    sys.exit(main())
