#!/usr/bin/env python3
"""scripts/run.sh, the README's first command, leaves behind the three
programs the README uses next, and builds no tests. It runs in a copy of the
script's folder with a stand-in `cmake` first on PATH that records what it
is asked and makes an empty program for each target it is asked to build
(the whole tree when given none), so the run takes no compiler time.

The stand-in talks on both outputs as CMake and the compiler do: a build
that works shows none of it, only velmora's own output; a build that fails
(FAIL_BUILD set) shows all of it, and velmora does not run."""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

FAKE_CMAKE = r"""#!/bin/sh
echo "$*" >> "$LOG"
echo "-- stand-in cmake $1: progress on standard output"
echo "stand-in cmake $1: a warning on standard error" >&2
if [ "$1" = "--build" ] && [ -n "$FAIL_BUILD" ]; then
  echo "main.cpp:1:1: error: the stand-in build fails" >&2
  exit 1
fi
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


def run_script(script, scratch, fail_build):
    """run.sh in a copy of its folder: its status and what it printed on
    both outputs, and the programs it left in build/x64-322."""
    tree = pathlib.Path(scratch) / "tree"
    (tree / "scripts").mkdir(parents=True)
    shutil.copy(script, tree / "scripts" / "run.sh")
    stubs = pathlib.Path(scratch) / "stubs"
    stubs.mkdir()
    (stubs / "cmake").write_text(FAKE_CMAKE)
    (stubs / "cmake").chmod(0o755)
    log = pathlib.Path(scratch) / "cmake.log"
    env = dict(os.environ, PATH=f"{stubs}:{os.environ['PATH']}", LOG=str(log), FAIL_BUILD=fail_build)
    done = subprocess.run(["bash", str(tree / "scripts" / "run.sh")], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=60)
    print("cmake was asked:", log.read_text().splitlines() if log.exists() else [])
    built = sorted(p.name for p in (tree / "build" / "x64-322").glob("*")) if (tree / "build").exists() else []
    return done.returncode, done.stdout, built


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    failures = []
    with checks.scratch() as scratch:
        status, out, built = run_script(args.script, scratch, "")
        if status != 0 or out.strip() != "velmora ran":
            failures.append(f"run.sh: status {status}, {out!r}: only velmora's own output, none of the build's")
        for program in ("velmora", "velmora-compare", "velmora-locate"):
            if program not in built:
                failures.append(f"no {program} after run.sh (built: {built})")
        tests = [name for name in built if "test" in name]
        if tests:
            failures.append(f"run.sh built the tests: {tests}")
    with checks.scratch() as scratch:
        status, out, _ = run_script(args.script, scratch, "1")
        told = ["error: the stand-in build fails", "--build: progress on standard output",
                "--build: a warning on standard error"]
        if status == 0 or "velmora ran" in out or not all(line in out for line in told):
            failures.append(f"run.sh with a failing build: status {status}, {out!r}: not the whole build log")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
