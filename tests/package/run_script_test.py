#!/usr/bin/env python3
"""scripts/run.sh, the README's first command, leaves behind the three
programs the README uses next, and builds no tests. It runs in a copy of the
script's folder with a stand-in `cmake` first on PATH that records what it
is asked and makes an empty program for each target it is asked to build
(the whole tree when given none), so the run takes no compiler time."""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

FAKE_CMAKE = r"""#!/bin/sh
echo "$*" >> "$LOG"
if [ "$1" = "--build" ]; then
  mkdir -p build/x64-322
  shift
  targets=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --target|-t) shift; while [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; do targets="$targets $1"; shift; done; continue ;;
    esac
    shift
  done
  [ -n "$targets" ] || targets="velmora velmora-compare velmora-locate velmora_unit_tests"
  for t in $targets; do printf '#!/bin/sh\necho %s ran\n' "$t" > "build/x64-322/$t"; chmod +x "build/x64-322/$t"; done
fi
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "tree"
        (tree / "scripts").mkdir(parents=True)
        shutil.copy(args.script, tree / "scripts" / "run.sh")
        stubs = pathlib.Path(scratch) / "stubs"
        stubs.mkdir()
        (stubs / "cmake").write_text(FAKE_CMAKE)
        (stubs / "cmake").chmod(0o755)
        log = pathlib.Path(scratch) / "cmake.log"
        env = dict(os.environ, PATH=f"{stubs}:{os.environ['PATH']}", LOG=str(log))
        done = subprocess.run(["bash", str(tree / "scripts" / "run.sh")], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=60)
        calls = log.read_text().splitlines() if log.exists() else []
        print("cmake was asked:", calls)
        if done.returncode != 0 or done.stdout.strip() != "velmora ran":
            failures.append(f"run.sh: status {done.returncode}, {done.stdout!r}")
        built = sorted(p.name for p in (tree / "build" / "x64-322").glob("*")) if (tree / "build").exists() else []
        for program in ("velmora", "velmora-compare", "velmora-locate"):
            if program not in built:
                failures.append(f"no {program} after run.sh (built: {built})")
        tests = [name for name in built if "test" in name]
        if tests:
            failures.append(f"run.sh built the tests: {tests}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
