#!/usr/bin/env python3
"""The real program with a standard output that fails: closed, a full disk,
a pipe whose reader goes away at some point of the run, and a non-blocking
pipe that is full when the program starts.

Where output fails the program must end promptly (never compute on into a
dead pipe), say what went wrong in one line on standard error and exit with
a non-zero status of its own, not be killed by SIGPIPE."""

import argparse
import errno
import fcntl
import os
import pathlib
import select
import struct
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

# Generous bound on the time from the failure to the end of the program: a
# dead output is noticed at the next progress dot, a few seconds at worst;
# a program that computes on into a dead pipe takes minutes.
PROMPT_SECONDS = 30

RULE = b"-" * 41 + b"\r\n"
F_SETPIPE_SZ = 1031


def check_failed_exit(process, stderr, reason, failures):
    status = process.returncode
    if status < 0:
        failures.append(f"killed by signal {-status} instead of ending with an error")
        return
    if status == 0:
        failures.append("exit status 0 although standard output failed")
    lines = stderr.decode(errors="replace").splitlines()
    if len(lines) != 1:
        failures.append(f"expected one line on standard error, got {lines!r}")
    elif reason not in lines[0] or "InOutError" not in lines[0]:
        failures.append(f"standard error {lines[0]!r} does not name the error ({reason!r})")


def run_with_stdout(binary, stdout, preexec=None):
    started = time.monotonic()
    process = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=stdout,
                               stderr=subprocess.PIPE, preexec_fn=preexec)
    _, stderr = process.communicate(timeout=PROMPT_SECONDS)
    return process, stderr, time.monotonic() - started


def case_closed(binary, failures):
    process, stderr, seconds = run_with_stdout(binary, None, preexec=lambda: os.close(1))
    check_failed_exit(process, stderr, os.strerror(errno.EBADF), failures)
    print(f"closed standard output: status {process.returncode} after {seconds:.1f} s: {stderr!r}")


def case_full(binary, failures):
    with open("/dev/full", "wb") as full:
        process, stderr, seconds = run_with_stdout(binary, full)
    check_failed_exit(process, stderr, os.strerror(errno.ENOSPC), failures)
    print(f"/dev/full: status {process.returncode} after {seconds:.1f} s: {stderr!r}")


def read_until(stream, done, limit=1 << 20):
    """Reads from the pipe until `done(seen)` holds; returns what was read."""
    seen = b""
    while not done(seen):
        chunk = os.read(stream.fileno(), 1)
        if not chunk:
            raise RuntimeError(f"output ended early: {seen!r}")
        seen += chunk
        if len(seen) > limit:
            raise RuntimeError("too much output")
    return seen


# Where the reader goes away.
CUT_POINTS = {
    # The banner and the first rule line: the program is calibrating.
    "banner": lambda seen: seen.count(RULE) == 1,
    # The whole clock block and the second rule line.
    "clock": lambda seen: seen.count(RULE) == 2,
    # The first check's heading and the six blanks of its progress line:
    # the program is walking the first range.
    "first_check": lambda seen: b"    ..checking " in seen and seen.endswith(b"\r\n      "),
}


def case_reader_gone(binary, cut, failures):
    process = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        seen = read_until(process.stdout, CUT_POINTS[cut])
    except Exception:
        process.kill()
        raise
    process.stdout.close()
    closed = time.monotonic()
    try:
        stderr = process.stderr.read()
        process.wait(timeout=PROMPT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        failures.append(f"still running {PROMPT_SECONDS} s after the reader went away")
        return
    seconds = time.monotonic() - closed
    check_failed_exit(process, stderr, os.strerror(errno.EPIPE), failures)
    print(f"reader gone after {len(seen)} bytes ({cut}): status {process.returncode} "
          f"{seconds:.1f} s later: {stderr!r}")


def fill_pipe(write_end):
    """Writes until not one byte more fits; returns the bytes written. A
    write of more than one byte may be refused while a smaller one fits, so
    the last write refused is a single byte."""
    filler = 0
    for size in (512, 1):
        try:
            while True:
                filler += os.write(write_end, b"#" * size)
        except BlockingIOError:
            pass
    return filler


# poll() and ppoll() by the program's ELF class (byte 4 of its header): the
# x86-64 numbers, and the i386 ones, ppoll_time64 included.
POLL_CALLS = {2: {7, 271}, 1: {168, 309, 414}}


def waits_for_stdout(pid):
    """Whether the process sleeps in poll() until its standard output takes
    bytes again. Raises OSError where /proc does not show it."""
    with open(f"/proc/{pid}/syscall") as call:
        fields = call.read().split()
    if fields[0] in ("running", "-1"):
        return False
    with open(f"/proc/{pid}/exe", "rb") as exe:
        elf_class = exe.read(5)[4]
    if int(fields[0]) not in POLL_CALLS.get(elf_class, set()):
        return False
    address, count = int(fields[1], 16), int(fields[2], 16)
    with open(f"/proc/{pid}/mem", "rb") as mem:
        mem.seek(address)
        entries = mem.read(8 * count)
    return any(fd == 1 and events & select.POLLOUT for fd, events, _ in struct.iter_unpack("ihh", entries))


def wait_behind_full_pipe(process, seconds):
    """Waits until the program waits for the full pipe. Returns why it could
    not be seen to, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return f"the program ended (status {process.returncode}) while standard output was full"
        try:
            if waits_for_stdout(process.pid):
                return None
        except OSError as error:
            return f"cannot see what the program waits for: {error}"
        time.sleep(0.01)
    return f"the program was not seen waiting for the full pipe in {seconds} s"


def case_nonblocking_full_pipe(binary, failures):
    """A pipe in non-blocking mode (a parent may leave it so) that is full
    when the program starts: a write that would block is no failure, so the
    program must wait for the reader, not give up with EAGAIN.

    Nothing is read until the program is seen waiting for the full pipe: a
    program slow to start would otherwise find room (a fixed pause is no
    bound on a loaded machine) and leave that path untested."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    os.set_blocking(write_end, False)
    filler = fill_pipe(write_end)
    process = subprocess.Popen([binary], stdin=subprocess.DEVNULL, stdout=write_end,
                               stderr=subprocess.PIPE)
    os.close(write_end)
    not_met = wait_behind_full_pipe(process, PROMPT_SECONDS)
    if not_met is not None:
        os.close(read_end)
        process.kill()
        _, stderr = process.communicate()
        failures.append(f"{not_met}; standard error {stderr!r}")
        return

    reader = os.fdopen(read_end, "rb", buffering=0)
    seen = b""
    try:
        head = b""
        while len(head) < filler:
            head += reader.read(filler - len(head))
        seen = read_until(reader, CUT_POINTS["clock"])
    except RuntimeError as ended:
        failures.append(f"the program gave up behind the full pipe: {ended}")
    finally:
        reader.close()
    try:
        stderr = process.stderr.read()
        process.wait(timeout=PROMPT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        failures.append("still running after the reader went away")
        return
    if not seen.startswith(b"\r\nVelmora, built using ") or b"Init timer...\r\n" not in seen:
        failures.append(f"output behind the full pipe is not the banner and clock block: {seen!r}")
    # The run was cut by closing the reader, so it ends with a broken pipe,
    # never with a would-block error.
    check_failed_exit(process, stderr, os.strerror(errno.EPIPE), failures)
    print(f"non-blocking pipe, {filler} bytes full at start: read {len(seen)} bytes, "
          f"status {process.returncode}: {stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("case", choices=["closed", "full", "nonblocking"] + [f"reader_gone_{c}" for c in CUT_POINTS])
    args = parser.parse_args()
    failures = []
    if args.case == "closed":
        case_closed(args.binary, failures)
    elif args.case == "full":
        case_full(args.binary, failures)
    elif args.case == "nonblocking":
        case_nonblocking_full_pipe(args.binary, failures)
    else:
        case_reader_gone(args.binary, args.case[len("reader_gone_"):], failures)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
