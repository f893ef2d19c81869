#!/usr/bin/env python3
"""Compares the saved whole runs of every profile: which checksums must agree
across profiles and which must differ, as the formulas' routes predict."""

import argparse
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from full_run import NO_FORMULA_ON_X86_64  # noqa: E402
from velmora_output import RUN_LIST  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# Processor-independent kinds that every profile computes to the same bits.
EVERYWHERE = ["dck_round", "dck_trunc", "dck_frac", "dck_bd_sin", "dck_tricky_sin", "dck_mul",
              "dck_mulWTypecast", "dck_mulPiConst", "dck_mulPiConstWTypecast", "dck_one_div_x", "dck_sqrt"]
# The kinds outside the run list that full_kinds.py checks and saves as
# <name>.kinds.json for the trees named by --with-kinds (tests/full/
# CMakeLists.txt passes the same list it runs full_kinds.py for; kind 0, the
# other one, is kind 1's route over kind 1's range, which the sweeps show).
OUTSIDE_RUN_LIST = ["dck_interlocked"]


def expected_kinds(run, with_kinds):
    """Every kind this run must hold a checksum of."""
    kinds = [name for name, _ in RUN_LIST if not (run["target"] == "x86-64" and name in NO_FORMULA_ON_X86_64)]
    return kinds + (OUTSIDE_RUN_LIST if with_kinds else [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", required=True, help="the folder the whole runs were saved in")
    parser.add_argument("--with-kinds", nargs="*", default=[],
                        help="the runs that must have a kinds file (dck_interlocked)")
    parser.add_argument("names", nargs="+", help="the profiles whose runs must be there")
    args = parser.parse_args()
    folder = pathlib.Path(args.runs)
    runs = {}
    for name in args.names:
        path = folder / f"{name}.json"
        if not path.exists():
            print(f"FAILED: no saved run of {name} ({path})")
            return 1
        runs[name] = json.loads(path.read_text())

    failures = []
    for name, run in runs.items():
        kinds = folder / f"{name}.kinds.json"
        if kinds.exists():
            run["checks"].update(json.loads(kinds.read_text()))
        elif name in args.with_kinds:
            failures.append(f"no saved kinds outside the run list of {name} ({kinds})")
    # A result left out must fail here: the comparisons below can only hold
    # the checksums that are there against each other.
    expected = {name: expected_kinds(run, name in args.with_kinds) for name, run in runs.items()}
    for name, run in runs.items():
        missing = [kind for kind in expected[name] if run["checks"].get(kind, {}).get("checksum") is None]
        if missing:
            failures.append(f"{name}: no checksum of {', '.join(missing)}")

    def checksum(name, kind):
        return runs[name]["checks"].get(kind, {}).get("checksum")

    def same(kind_a, names_a, kind_b=None, names_b=None, why=""):
        kind_b = kind_b or kind_a
        names_b = names_b or names_a
        values = {(n, kind_a): checksum(n, kind_a) for n in names_a}
        values |= {(n, kind_b): checksum(n, kind_b) for n in names_b}
        present = {k: v for k, v in values.items() if v is not None}
        if len(set(present.values())) > 1:
            failures.append(f"{why or kind_a}: " + ", ".join(f"{n}/{k}={v}" for (n, k), v in sorted(present.items())))

    names = list(runs)
    for kind in EVERYWHERE + ["dck_interlocked", "dck_MultiplyByPi"]:
        same(kind, names, why=f"{kind} equal in every profile")
    for name in names:
        same("dck_bd_sin", [name], "dck_tricky_sin", [name], why=f"{name}: dck_bd_sin == dck_tricky_sin")
        same("dck_mul", [name], "dck_mulWTypecast", [name], why=f"{name}: dck_mul == dck_mulWTypecast")
        if checksum(name, "dck_MultiplyByPi") is not None:
            same("dck_MultiplyByPi", [name], "dck_mulPiConst", [name], why=f"{name}: kind 0 == kind 1")

    fsin = [n for n in names if runs[n]["target"] == "i386" or runs[n]["release"] == "2.6.4"]
    same("dck_sin", fsin, why="dck_sin equal across the FSIN profiles")
    by_release = {r: [n for n in names if runs[n]["release"] == r] for r in ("2.6.4", "3.2.2")}
    for release, members in by_release.items():
        same("dck_one_div_sqrt", members, why=f"dck_one_div_sqrt equal within {release}")
    old = {checksum(n, "dck_one_div_sqrt") for n in by_release["2.6.4"]} - {None}
    new = {checksum(n, "dck_one_div_sqrt") for n in by_release["3.2.2"]} - {None}
    if old & new:
        failures.append("dck_one_div_sqrt must differ between 2.6.4 and 3.2.2")
    i386 = [n for n in names if runs[n]["target"] == "i386"]
    if i386 and by_release["3.2.2"]:
        same("dck_sse_one_div_sqrt", i386, "dck_one_div_sqrt", by_release["3.2.2"],
             why="dck_sse_one_div_sqrt (i386) == dck_one_div_sqrt (3.2.2)")
    # The same profile built for another operating system computes the same
    # bits kind for kind on this machine, processor-dependent kinds included.
    profiles = {}
    for n in names:
        profiles.setdefault((runs[n]["release"], runs[n]["target"]), []).append(n)
    for members in profiles.values():
        if len(members) > 1:
            for kind in set().union(*(runs[n]["checks"] for n in members)):
                same(kind, members, why=f"{kind} equal in {', '.join(members)}")

    return checks.finish(failures, f"all agreements hold across {', '.join(names)}")


if __name__ == "__main__":
    sys.exit(main())
