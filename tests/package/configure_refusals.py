#!/usr/bin/env python3
"""Configuring a profile whose toolchain is not installed stops at configure
time with one line that names the Debian packages to install, not with a
compiler error deep in the build: a 32-bit Linux build with no i686 cross
compiler to be found, or with a g++ that has no 32-bit libraries (a stand-in
that fails on -m32 the way a plain x86-64 g++ does), and the Windows
toolchains with no MinGW-w64 to be found, and the aarch64 one with no aarch64
cross compiler.

Install folders where the tools would not find their reference checksums
(they look in ../share/velmora/ beside their own folder) stop there too,
with a line naming the setting; the folders they leave free configure."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

NO_32BIT_GXX = """#!/bin/sh
for a; do
  if [ "$a" = -m32 ]; then
    echo "/usr/include/linux/errno.h:1:10: fatal error: asm/errno.h: No such file or directory" >&2
    exit 1
  fi
done
exec g++ "$@"
"""

NOTHING_FOUND = ["-DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF", "-DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF"]
# The program alone: what is refused or not is decided before the tests.
PROGRAM_ONLY = ["-DVELMORA_BUILD_TESTS=OFF", "-DVELMORA_BUILD_BENCH=OFF"]
# name | install folders | refused
INSTALL_FOLDERS = [
    ("another data folder", ["-DCMAKE_INSTALL_DATADIR=data"], True),
    ("programs two levels down", ["-DCMAKE_INSTALL_BINDIR=bin/velmora"], True),
    ("another data root", ["-DCMAKE_INSTALL_DATAROOTDIR=files"], True),
    ("another programs' folder and documents' folder",
     ["-DCMAKE_INSTALL_BINDIR=programs", "-DCMAKE_INSTALL_DOCDIR=share/doc/v", "-DCMAKE_INSTALL_MANDIR=man"], False),
]


def install_folder_cases(cmake, source, scratch, failures):
    for n, (name, extra, refused) in enumerate(INSTALL_FOLDERS):
        tree = pathlib.Path(scratch) / f"folders{n}"
        done = checks.configure(cmake, source, tree, PROGRAM_ONLY + extra)
        said = [line for line in done.stdout.splitlines() if "look for their checksums in ../share/velmora/" in line]
        print(f"{name}: status {done.returncode}: {said}")
        if refused and (done.returncode == 0 or len(said) != 1):
            failures.append(f"{name}: not refused in one line:\n{done.stdout[-2000:]}")
        elif not refused and done.returncode != 0:
            failures.append(f"{name}: refused:\n{done.stdout[-2000:]}")


def main():
    args = checks.cmake_parser().parse_args()
    source = pathlib.Path(args.source)
    failures = []
    with checks.scratch() as scratch:
        gxx = pathlib.Path(scratch) / "g++"
        gxx.write_text(NO_32BIT_GXX)
        gxx.chmod(0o755)
        # name | configure arguments | the packages the line must name
        cases = [
            ("i386 without the cross compiler",
             [f"--toolchain={source}/cmake/toolchain-i386.cmake", "-DVELMORA_TARGET=i386"] + NOTHING_FOUND,
             ["g++-i686-linux-gnu"]),
            ("i386 with a g++ that has no 32-bit libraries",
             [f"--toolchain={source}/cmake/toolchain-i386.cmake", "-DVELMORA_TARGET=i386", f"-DCMAKE_CXX_COMPILER={gxx}"],
             ["g++-i686-linux-gnu"]),
            ("win64 without MinGW-w64", [f"--toolchain={source}/cmake/toolchain-mingw64.cmake"] + NOTHING_FOUND,
             ["g++-mingw-w64-x86-64-posix", "wine64"]),
            ("win32 without MinGW-w64", [f"--toolchain={source}/cmake/toolchain-mingw32.cmake", "-DVELMORA_TARGET=i386"]
             + NOTHING_FOUND, ["g++-mingw-w64-i686-posix", "wine32:i386"]),
            ("aarch64 without the cross compiler", [f"--toolchain={source}/cmake/toolchain-aarch64.cmake"]
             + NOTHING_FOUND, ["g++-aarch64-linux-gnu", "qemu-user"]),
        ]
        for n, (name, extra, packages) in enumerate(cases):
            tree = pathlib.Path(scratch) / f"tree{n}"
            done = checks.configure(args.cmake, source, tree, extra)
            said = [line for line in done.stdout.splitlines() if "Debian package" in line]
            print(f"{name}: status {done.returncode}: {said}")
            if done.returncode == 0:
                failures.append(f"{name}: configured")
            elif len(said) != 1 or not all(p in said[0] for p in packages):
                failures.append(f"{name}: no one line naming {packages}:\n{done.stdout[-2000:]}")
            elif "Check for working CXX compiler" in done.stdout:
                failures.append(f"{name}: CMake probed the compiler before the check:\n{done.stdout[-2000:]}")
        install_folder_cases(args.cmake, source, scratch, failures)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
