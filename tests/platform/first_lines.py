#!/usr/bin/env python3
"""The first lines of a real run, up to the end of the clock block, under a
given locale: every figure carries the locale's decimal separator, the build
line names the system, and every line ends in exactly one CR LF (a text-mode
layer under the program's own CR LF would double the CR).

The run is stopped once the "Ultra-res timer" line is in; the checks after
it are not waited for. A Windows binary runs under the emulator command put
before it (Wine); its locale, like a Linux program's, comes from LC_ALL.

A locale that the machine lacks is built into a private folder with
localedef and found through LOCPATH, so no root and no locale-gen is needed.
Exit status 77 (skipped) only when even that is impossible."""

import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# Wine may have to build its prefix first, which takes a while on a slow
# machine; the calibration itself takes a little over two seconds.
READ_SECONDS = 240

CLOCK_LINE = re.compile(rb"^  Ultra-res timer at (\S+) GHz \(error of (\S+) nanoseconds\)\r\n$")
BUILD_LINE = re.compile(rb"^Velmora, built using \S+ for (\S+) (\S+)\r\n$")


def locale_environment(name, scratch):
    """Environment entries that make `name` usable, or None if impossible."""
    wanted = name.lower().replace("utf-8", "utf8")
    try:
        present = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=True).stdout
        if wanted in (line.strip().lower() for line in present.splitlines()):
            return {}
    except (OSError, subprocess.CalledProcessError):
        pass
    localedef = shutil.which("localedef")
    match = re.fullmatch(r"([A-Za-z_]+)\.(.+)", name)
    if localedef is None or match is None:
        return None
    charmap = match.group(2).upper().replace("UTF8", "UTF-8")
    folder = os.path.join(scratch, "locales")
    os.makedirs(folder, exist_ok=True)
    built = subprocess.run([localedef, "-i", match.group(1), "-f", charmap, os.path.join(folder, name)],
                           capture_output=True, text=True)
    # localedef reports warnings with status 1 and still writes the locale.
    if not os.path.isdir(os.path.join(folder, name)):
        print(f"localedef could not build {name}: {built.stderr.strip()}")
        return None
    return {"LOCPATH": folder}


def read_first_lines(command, env):
    """Lines up to and including the clock line (or all there were)."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env)
    lines = []
    done = threading.Event()

    def reader():
        for line in iter(process.stdout.readline, b""):
            lines.append(line)
            if line.startswith(b"  Ultra-res timer at "):
                break
        done.set()

    thread = threading.Thread(target=reader, daemon=True)
    thread.start()
    finished = done.wait(READ_SECONDS)
    # Closing the pipe alone would leave the program computing until its next
    # write; it is ours, so it is stopped here.
    process.kill()
    process.wait()
    process.stdout.close()
    if not finished:
        lines.append(b"<no clock line within %d s>" % READ_SECONDS)
    return lines


def figure_faults(figure, separator):
    """What is wrong with one figure printed through the three-digit format."""
    other = b"." if separator == b"," else b","
    if other in figure:
        return [f"{figure!r} has {other.decode()!r}, not the locale's {separator.decode()!r}"]
    pattern = rb"\d+(" + re.escape(separator) + rb"\d+)?(E-?\d+)?"
    if not re.fullmatch(pattern, figure):
        return [f"{figure!r} is not a figure of the three-digit format"]
    return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", nargs="+", help="the program, after the emulator that runs it if any")
    parser.add_argument("--locale", required=True)
    parser.add_argument("--separator", required=True)
    parser.add_argument("--os", required=True, help="the TargetOS the build line must name")
    args = parser.parse_args()
    separator = args.separator.encode()

    with checks.scratch(prefix="velmora-locale-") as scratch:
        extra = locale_environment(args.locale, scratch)
        if extra is None:
            print(f"locale {args.locale} is not available and cannot be built here")
            return checks.SKIP
        env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
        env.update(extra)
        env["LC_ALL"] = args.locale
        env["LANG"] = args.locale
        lines = read_first_lines(args.command, env)

    for line in lines:
        print(line.decode(errors="replace").rstrip("\r\n"))

    failures = []
    if not lines or not CLOCK_LINE.match(lines[-1]):
        failures.append(f"no clock line; last line {lines[-1] if lines else None!r}")
    else:
        ghz, nanoseconds = CLOCK_LINE.match(lines[-1]).groups()
        for figure in (ghz, nanoseconds):
            failures += figure_faults(figure, separator)
        # Any counter above 1 GHz has a cycle shorter than a nanosecond, so
        # this figure always has a fraction and shows the separator.
        if float(ghz.replace(separator, b".").decode().replace("E", "e")) > 1 and separator not in nanoseconds:
            failures.append(f"cycle length {nanoseconds!r} shows no {args.separator!r}")

    builds = [line for line in lines if BUILD_LINE.match(line)]
    if len(lines) < 2 or lines[1] not in builds:
        failures.append("the second line is not the build line")
    elif BUILD_LINE.match(builds[0]).group(1) != args.os.encode():
        failures.append(f"build line names {BUILD_LINE.match(builds[0]).group(1)!r}, not {args.os!r}")

    complete = lines if lines and CLOCK_LINE.match(lines[-1]) else lines[:-1]
    for number, line in enumerate(complete, 1):
        if not line.endswith(b"\r\n") or b"\r" in line[:-2] or b"\n" in line[:-1]:
            failures.append(f"line {number} {line!r} does not end in exactly one CR LF")

    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
