#!/usr/bin/env python3
"""Every fault a program kind can make, one row each: velmora-locate sums
--kind (or fingerprint --kind -o FILE) ends with its status (2 refused before
the walk, 3 the walk cut short) and its one line naming the kind, and no
process of the kind's is left: neither the program nor what it started in the
background. A fingerprint leaves no file behind: neither FILE nor any part
of it."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PREFIX = "velmora-locate: kind k: "

# command, fault (faulty_kind.py's argument, or a command of its own), status, line
CASES = [
    ("sums", "!./no-such-program", 2, "exited with status 127 (command not found) before its handshake was whole"),
    ("sums", "!{work}/not-executable", 2, "exited with status 126 (not executable) before its handshake was whole"),
    ("sums", "exits-before-handshake", 2, "exited with status 5 before its handshake was whole"),
    ("sums", "bad-handshake", 2, "bad handshake: it does not start with velmora-kind"),
    ("sums", "unknown-version", 2, "protocol version 9 is unknown; this program speaks 1"),
    ("sums", "no-handshake", 2, "no handshake within 1 s"),
    ("sums", "exits-during-walk", 3, "exited with status 7 during the walk"),
    ("sums", "segfault", 3, "was killed by SIGSEGV during the walk"),
    ("sums", "too-few", 3, "fewer results than inputs: 1024 of 2048, then its output ended; it exited with status 0"),
    ("sums", "too-many", 3, "more results than inputs"),
    ("sums", "no-answer", 3, "no answer to a batch within 1 s"),
    ("sums", "closes-input", 3, "closed its standard input before the end of the walk"),
    ("fingerprint", "!./no-such-program", 2,
     "exited with status 127 (command not found) before its handshake was whole; {out} was not written"),
    ("fingerprint", "bad-handshake", 2, "bad handshake: it does not start with velmora-kind; {out} was not written"),
    ("fingerprint", "exits-during-walk", 3, "exited with status 7 during the walk; {out} was not written"),
    ("fingerprint", "segfault", 3, "was killed by SIGSEGV during the walk; {out} was not written"),
    ("fingerprint", "too-many", 3, "more results than inputs; {out} was not written"),
    ("fingerprint", "no-answer", 3, "no answer to a batch within 1 s; {out} was not written"),
]


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def recorded(work, program):
    """The command that runs `program`, each of its processes' ids written
    into a file: the shell's own pid becomes the program's (exec), and the
    sleep in the background is a process the program left behind it in its
    group."""
    pids = os.path.join(work, "pids")
    if os.path.exists(pids):
        os.remove(pids)
    return pids, "sleep 300 & echo $! >> '%s'; echo $$ >> '%s'; exec %s" % (pids, pids, program)


def left_behind(pids):
    time.sleep(0.2)
    with open(pids) as f:
        left = [int(p) for p in f.read().split() if alive(int(p))]
    return ["processes left: %s" % left] if left else []


def run_case(locate, work, subcommand, fault, status, line):
    if fault.startswith("!"):
        program = fault[1:].format(work=work)
    else:
        program = "'%s' '%s' %s" % (sys.executable, os.path.join(HERE, "faulty_kind.py"), fault)
    pids, command = recorded(work, program)
    # A folder of its own, so that anything the run leaves (FILE, a part of
    # it under another name) is seen.
    target = os.path.join(work, "out-" + fault.strip("!/{}").replace("/", "-"))
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    out = os.path.join(target, "print.txt")
    extra = ["-o", out, "-j", "2"] if subcommand == "fingerprint" else ["-j", "1"]
    run = subprocess.run(locate + [subcommand, "--kind", "k=" + command, "--timeout", "1", *extra],
                         capture_output=True, text=True, timeout=60)
    line = line.format(out=out)
    errors = ["left in the output folder: %s" % os.listdir(target)] if os.listdir(target) else []
    lines = [l for l in run.stderr.splitlines() if l.startswith("velmora-locate:")]
    if run.returncode != status:
        errors.append("status %d, not %d" % (run.returncode, status))
    if lines != [PREFIX + line]:
        errors.append("lines %r, not %r" % (lines, [PREFIX + line]))
    # The program's own standard error, passed through after its name.
    if fault == "exits-before-handshake" and "k: cannot find my tables" not in run.stderr.splitlines():
        errors.append("its standard error was not passed through: %r" % run.stderr)
    return errors + left_behind(pids)


def interrupted(locate, work, subcommand):
    """Ctrl-C while the program works on a batch: the walk stops after it,
    status 130, the program and its group are ended too, and a fingerprint
    writes no file."""
    pids, command = recorded(work, "'%s' '%s' slow" % (sys.executable, os.path.join(HERE, "faulty_kind.py")))
    out = os.path.join(work, "interrupted.txt")
    if os.path.exists(out):
        os.remove(out)
    extra = ["-o", out] if subcommand == "fingerprint" else []
    run = subprocess.Popen(locate + [subcommand, "--kind", "k=" + command, "-j", "1", *extra],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(1)
    run.send_signal(signal.SIGINT)
    _, err = run.communicate(timeout=60)
    errors = []
    if run.returncode != 130:
        errors.append("status %d, not 130" % run.returncode)
    stopped = {"sums": "after 0 of 1 checks", "fingerprint": "before the end; %s was not written" % out}
    if err.splitlines() != ["velmora-locate: interrupted; stopped " + stopped[subcommand]]:
        errors.append("standard error %r" % err)
    left = [f for f in os.listdir(work) if "interrupted.txt" in f]
    if left:
        errors.append("a file was left: %s" % left)
    return errors + left_behind(pids)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("locate", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    unexecutable = os.path.join(args.work, "not-executable")
    with open(unexecutable, "w") as f:
        f.write("#!/bin/sh\n")
    os.chmod(unexecutable, 0o644)

    failed = False
    for subcommand, fault, status, line in CASES:
        errors = run_case(args.locate, args.work, subcommand, fault, status, line)
        for error in errors:
            print("FAILED %s %s: %s" % (subcommand, fault, error))
        failed = failed or bool(errors)
    for subcommand in ("sums", "fingerprint"):
        for error in interrupted(args.locate, args.work, subcommand):
            print("FAILED %s interrupted: %s" % (subcommand, error))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
