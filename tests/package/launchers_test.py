#!/usr/bin/env python3
"""A cross tree configured for the program alone (no tests, as a user
without GoogleTest gets it) still writes the launchers the README and
docs/install.md send a user to: build/arm64-322/launch/velmora and the like,
and build/win64-322/velmora beside velmora.exe, each a shell script that
starts the program under the tree's emulator. A toolchain that is not
installed leaves its case out; none installed skips the test."""

import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

PROGRAMS = ("velmora", "velmora-compare", "velmora-locate")
# name | toolchain file and target | where the launcher of PROGRAM is | the program it starts
TREES = [
    ("aarch64", ["toolchain-aarch64.cmake", "-DVELMORA_TARGET=aarch64"], "launch/{}", "{}"),
    ("win64", ["toolchain-mingw64.cmake"], "{}", "{}.exe"),
]


def launcher_faults(tree, where, program):
    path = tree / where
    if not path.is_file():
        return [f"no launcher {path}"]
    text = path.read_text()
    faults = [] if os.access(path, os.X_OK) else [f"{path} is not executable"]
    if not (text.startswith("#!/bin/sh\nexec '") and text.endswith(f"/{program}' \"$@\"\n")):
        faults.append(f"{path} does not start {program} under the emulator: {text!r}")
    return faults


def main():
    args = checks.cmake_parser().parse_args()
    source = pathlib.Path(args.source)
    failures = []
    configured = 0
    with checks.scratch() as scratch:
        for name, (toolchain, *extra), where, program in TREES:
            tree = pathlib.Path(scratch) / name
            done = checks.configure(args.cmake, source, tree, [f"--toolchain={source}/cmake/{toolchain}",
                                                                 "-DVELMORA_BUILD_TESTS=OFF",
                                                                 "-DVELMORA_BUILD_BENCH=OFF", *extra])
            if done.returncode != 0 and "Debian package" in done.stdout:
                print(f"{name}: left out, its toolchain is not installed")
                continue
            if done.returncode != 0:
                failures.append(f"{name}: configure failed:\n{done.stdout[-2000:]}")
                continue
            configured += 1
            faults = [f for p in PROGRAMS for f in launcher_faults(tree, where.format(p), program.format(p))]
            print(f"{name}: {len(PROGRAMS)} launchers" + (f", {len(faults)} faults" if faults else ""))
            failures += [f"{name}: {fault}" for fault in faults]
    if not configured and not failures:
        print("SKIPPED: no cross toolchain is installed")
        return checks.SKIP
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
