#!/usr/bin/env python3
"""The two traps cmake/qemu-emulator.sh closes, each shown closed.

A host program handed to the emulator: CMake prefixes imported programs
(the Python interpreter of a script test) with the emulator too, and qemu
refuses an x86 program with a status of its own, so a test that must fail
would pass without having run. The wrapper must run such a program as it
is: its output and status come back, and the test that must fail
(a64_host_program_fails_by_itself) really went through the wrapper and
really ran.

A foreign libc.so.6: bare qemu -L lets the guest's loader take a C library
of another build (the multiarch libc6:arm64), and the mismatched pair hangs
in the first pthread_create. A dynamically linked program of the tree that
starts threads, with an environment that offers the loader a libc.so.6 of
no use (and another sysroot), must still run through the wrapper; bare
qemu -L, the control, takes the stranger, so the environment is a hostile
one indeed."""

import argparse
import json
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

HOST_TEST = "a64_host_program_fails_by_itself"


def host_program(args, failures):
    emulator = [args.wrapper, args.qemu, args.sysroot]
    host = subprocess.run(emulator + [sys.executable, "-c", "import sys; print('host'); sys.exit(3)"],
                          stdout=subprocess.PIPE, text=True)
    if (host.returncode, host.stdout) != (3, "host\n"):
        failures.append(f"host program through the wrapper: status {host.returncode}, output {host.stdout!r}")

    shown = json.loads(subprocess.run([args.ctest, "--show-only=json-v1", "-R", f"^{HOST_TEST}$"], cwd=args.tree,
                                      stdout=subprocess.PIPE, check=True, text=True).stdout)
    command = next((t.get("command", []) for t in shown["tests"] if t["name"] == HOST_TEST), [])
    if not command or pathlib.Path(command[0]).name != pathlib.Path(args.wrapper).name:
        failures.append(f"{HOST_TEST} does not go through the emulator: {command}")
    marker = pathlib.Path(args.marker)
    if not marker.exists():
        failures.append(f"{HOST_TEST} passed without running ({marker} is missing)")
    # The next run must write it again.
    marker.unlink(missing_ok=True)


def foreign_libc(args, failures):
    program_headers = subprocess.run([args.readelf, "-l", args.threads], stdout=subprocess.PIPE, text=True).stdout
    if "Requesting program interpreter" not in program_headers:
        failures.append(f"{args.threads} is not dynamically linked: the foreign libc.so.6 proves nothing")
    env = dict(os.environ, LD_LIBRARY_PATH=args.foreign_libc, QEMU_LD_PREFIX="/")
    threads = [args.threads, *args.threads_args]
    runs = (([args.wrapper, args.qemu, args.sysroot, *threads], True),
            ([args.qemu, "-L", args.sysroot, *threads], False))
    for command, should_run in runs:
        name = "the wrapper" if should_run else "bare qemu -L"
        try:
            ran = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                                 timeout=120)
        except subprocess.TimeoutExpired:
            failures.append(f"{name}: the threads still running after 120 s")
            continue
        if should_run and ran.returncode != 0:
            failures.append(f"threads through the wrapper: status {ran.returncode}, {ran.stdout[-800:]!r}")
        if not should_run and ran.returncode == 0:
            failures.append("bare qemu -L ignored the foreign libc.so.6: the test proves nothing")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wrapper", required=True, help="cmake/qemu-emulator.sh")
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--sysroot", required=True)
    parser.add_argument("--ctest", required=True)
    parser.add_argument("--tree", required=True, help="the aarch64 tree, whose tests ctest shows")
    parser.add_argument("--marker", required=True, help="what the host program's test leaves when it runs")
    parser.add_argument("--readelf", required=True)
    parser.add_argument("--foreign-libc", required=True, help="the folder of the stand-in libc.so.6")
    parser.add_argument("--threads", required=True, help="an aarch64 program of the tree that starts threads")
    parser.add_argument("threads_args", nargs="*", help="its arguments")
    args = parser.parse_args()
    failures = []
    host_program(args, failures)
    foreign_libc(args, failures)
    return checks.finish(failures, "a host program keeps its status through the wrapper; threads start there "
                         "beside a foreign libc.so.6")


if __name__ == "__main__":
    sys.exit(main())
