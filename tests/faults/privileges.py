#!/usr/bin/env python3
"""Refused privileges: the same kinds run once as this (root) user and once
as an unprivileged one. The unprivileged run cannot raise its priority, so
that line ends in "FAIL"; it goes on all the same and prints the very same
checksums."""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kinds_output  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

RAISE_LINE = "  Setting THREAD_PRIORITY_TIME_CRITICAL... "


def unprivileged_prefix():
    """A command prefix that runs a program as nobody, or None."""
    candidates = []
    if shutil.which("setpriv"):
        candidates.append(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"])
    if shutil.which("runuser"):
        candidates.append(["runuser", "-u", "nobody", "--"])
    for prefix in candidates:
        probe = subprocess.run(prefix + ["id", "-u"], capture_output=True, text=True)
        if probe.returncode == 0 and probe.stdout.strip() not in ("", "0"):
            return prefix
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True, help="velmora_run_kinds")
    parser.add_argument("kinds", nargs="+")
    args = parser.parse_args()

    skipped = checks.missing_program(args.tool, "it is not built")
    if skipped is not None:
        return skipped
    if os.geteuid() != 0:
        print("SKIPPED: needs to start as root to compare a privileged and an unprivileged run")
        return checks.SKIP
    prefix = unprivileged_prefix()
    if prefix is None:
        print("SKIPPED: neither setpriv nor runuser can run a program as nobody here")
        return checks.SKIP

    privileged = kinds_output.run([args.tool] + args.kinds)
    refused = kinds_output.run(prefix + [args.tool] + args.kinds)

    failures = privileged.problems("privileged", args.kinds) + refused.problems("unprivileged", args.kinds)
    raise_word = refused.step_word(RAISE_LINE)
    if raise_word != "FAIL":
        failures.append(f"unprivileged run: priority line ends in {raise_word!r}, expected 'FAIL'")
    if refused.checksums != privileged.checksums:
        failures.append(f"checksums differ: privileged {privileged.checksums}, unprivileged {refused.checksums}")

    print(f"privileged: priority {privileged.step_word(RAISE_LINE)!r}, {privileged.checksums}")
    print(f"unprivileged ({' '.join(prefix)}): priority {raise_word!r}, {refused.checksums}")
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
