#!/usr/bin/env python3
"""A build of the program alone needs CMake and the compiler only: with the
tests' and benchmarks' dependencies hidden, configuring says in one line what
the tests would need, and velmora, velmora-compare and velmora-locate build
and run."""

import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402


def main():
    parser = checks.cmake_parser()
    parser.add_argument("--scratch", required=True)
    args = parser.parse_args()
    tree = pathlib.Path(args.scratch)
    shutil.rmtree(tree, ignore_errors=True)
    # Unoptimised: what is proved is that nothing of the tests reaches the
    # programs' compile and link lines, not their code (the whole runs prove
    # that), and -O0 builds them in a third of the time.
    configure = checks.configure(args.cmake, args.source, tree, [
        "-DVELMORA_GOOGLETEST_DIR=/nonexistent", "-DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON",
        "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON", "-DCMAKE_CXX_FLAGS_RELEASE=-O0"], timeout=None)
    failures = []
    if configure.returncode != 0:
        failures.append(f"configure failed:\n{configure.stdout[-3000:]}")
    else:
        said = [line for line in configure.stdout.splitlines() if "not building the tests" in line]
        expected = "-- velmora: not building the tests: they need GoogleTest (googletest), OpenSSL's libcrypto (libssl-dev)"
        if said != [expected]:
            failures.append(f"configure said {said!r}, not [{expected!r}]")
        build = subprocess.run([args.cmake, "--build", str(tree), "-j", "2"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        if build.returncode != 0:
            failures.append(f"build failed:\n{build.stdout[-3000:]}")
        else:
            for tool in ("velmora-compare", "velmora-locate"):
                version = subprocess.run([str(tree / tool), "--version"], stdout=subprocess.PIPE, text=True)
                if version.returncode != 0 or not re.match(rf"{tool} \S+ \(velmora-\S+\), built using ", version.stdout):
                    failures.append(f"{tool} --version: {version.returncode} {version.stdout!r}")
            if not (tree / "velmora").is_file():
                failures.append("no velmora in the tree")
            built = sorted(p.name for p in tree.rglob("*_tests")) + sorted(p.name for p in tree.rglob("velmora_bench"))
            if built:
                failures.append(f"test or benchmark programs were built: {built}")
    shutil.rmtree(tree, ignore_errors=True)
    return checks.finish(failures, "the program built with only CMake and the compiler")


if __name__ == "__main__":
    sys.exit(main())
