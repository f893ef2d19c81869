#!/usr/bin/env python3
"""Every fault a program kind can make, one row each: velmora-locate sums
--kind, or diff with the faulty kind as side A and a good one as side B,
ends with its status (2 refused before the walk, 3 the walk cut short) and
its one line naming the kind, and no process of the kinds' is left: neither
the program nor what it started in the background. A diff row writes --tsv
and a fingerprint row -o FILE: neither the file nor any part of it is left
either."""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# command, fault (faulty_kind.py's argument, or a command of its own), status, line
CASES = [
    ("sums", "!./no-such-program", 2, "kind k: exited with status 127 (command not found) before its handshake was whole"),
    ("sums", "!{work}/not-executable", 2, "kind k: exited with status 126 (not executable) before its handshake was whole"),
    ("sums", "exits-before-handshake", 2, "kind k: exited with status 5 before its handshake was whole"),
    ("sums", "bad-handshake", 2, "kind k: bad handshake: it does not start with velmora-kind"),
    ("sums", "unknown-version", 2, "kind k: protocol version 9 is unknown; this program speaks 1 and 2"),
    ("sums", "no-handshake", 2, "kind k: no handshake within 1 s"),
    ("sums", "exits-during-walk", 3, "kind k: exited with status 7 during the walk"),
    ("sums", "segfault", 3, "kind k: was killed by SIGSEGV during the walk"),
    ("sums", "too-few", 3, "kind k: fewer results than inputs: 1024 of 2048, then its output ended; it exited with status 0"),
    ("sums", "too-many", 3, "kind k: more results than inputs"),
    ("sums", "no-answer", 3, "kind k: no answer to a batch within 1 s"),
    ("sums", "closes-input", 3, "kind k: closed its standard input before the end of the walk"),
    ("diff", "!./no-such-program", 2, "kind k: exited with status 127 (command not found) before its handshake was whole"),
    ("diff", "bad-handshake", 2, "kind k: bad handshake: it does not start with velmora-kind"),
    ("diff", "no-handshake", 2, "kind k: no handshake within 1 s"),
    # Both handshakes are read before the walk, and the sides held to each other.
    ("diff", "other-range", 2, "k walks inputs 0x3F800000 to 0x3F801FFF but ok walks inputs 0x3F800000 to 0x3F800FFF: "
                               "the two sides must walk the same range"),
    ("diff", "integers", 2, "k gives 32-bit integers but ok gives singles: a program must give the other side's type"),
    ("diff", "exits-during-walk", 3, "kind k: exited with status 7 during the walk"),
    ("diff", "segfault", 3, "kind k: was killed by SIGSEGV during the walk"),
    ("diff", "too-few", 3, "kind k: fewer results than inputs: 1024 of 2048, then its output ended; it exited with status 0"),
    ("diff", "too-many", 3, "kind k: more results than inputs"),
    ("diff", "no-answer", 3, "kind k: no answer to a batch within 1 s"),
    ("diff", "closes-input", 3, "kind k: closed its standard input before the end of the walk"),
    ("fingerprint", "!./no-such-program", 2,
     "kind k: exited with status 127 (command not found) before its handshake was whole; {out} was not written"),
    ("fingerprint", "bad-handshake", 2, "kind k: bad handshake: it does not start with velmora-kind; {out} was not written"),
    ("fingerprint", "exits-during-walk", 3, "kind k: exited with status 7 during the walk; {out} was not written"),
    ("fingerprint", "segfault", 3, "kind k: was killed by SIGSEGV during the walk; {out} was not written"),
    ("fingerprint", "too-many", 3, "kind k: more results than inputs; {out} was not written"),
    ("fingerprint", "no-answer", 3, "kind k: no answer to a batch within 1 s; {out} was not written"),
]
# A version-2 program (batches in the shared region, frames in the pipes)
# makes the same faults with the same lines, sums's rows above, where its
# answers are read another way (one way of dying while an answer is owed is
# enough: a signal reads as a status does; closing the input is seen on a
# write, as in version 1), except where its frames
# make the fault another: what counts is the "done" frame, so an answer cut
# short has given no result at all; and a frame can name the wrong count or
# slot.
SHARED_FAULTS = ("exits-during-walk", "too-few", "too-many", "no-answer")
SHARED_LINES = {
    "too-few": "kind k: fewer results than inputs: 0 of 2048, then its output ended; it exited with status 0",
    "count-over": "kind k: more results than inputs",
    "other-slot": "kind k: bad answer: 2048 results in slot 1 where 2048 in slot 0 were owed",
}
CASES += [("sums", "shared:" + fault, status, SHARED_LINES.get(fault, line))
          for command, fault, status, line in CASES
          if command == "sums" and fault in SHARED_FAULTS]
CASES += [("sums", "shared:" + fault, 3, SHARED_LINES[fault]) for fault in ("count-over", "other-slot")]


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def recorded(work, program, fresh=True):
    """The command that runs `program`, each of its processes' ids written
    into a file: the shell's own pid becomes the program's (exec), and the
    sleep in the background is a process the program left behind it in its
    group."""
    pids = os.path.join(work, "pids")
    if fresh and os.path.exists(pids):
        os.remove(pids)
    return pids, "sleep 300 & echo $! >> '%s'; echo $$ >> '%s'; exec %s" % (pids, pids, program)


def faulty(fault):
    return "'%s' '%s' %s" % (sys.executable, os.path.join(HERE, "faulty_kind.py"), fault)


def output_file(work):
    """Where a diff writes --tsv and a fingerprint -o: in a folder of its own,
    so that anything a run leaves (FILE, a part of it under another name)
    is seen."""
    return os.path.join(work, "out", "out.txt")


def command_line(work, subcommand, command):
    """sums or fingerprint of the kind k alone (the fingerprint on two
    workers, so that two copies run), or diff of k against a good kind ok,
    whose processes are recorded in the same file."""
    if subcommand == "sums":
        return ["sums", "--kind", "k=" + command, "--timeout", "1", "-j", "1"]
    if subcommand == "fingerprint":
        return ["fingerprint", "--kind", "k=" + command, "--timeout", "1", "-j", "2", "-o", output_file(work)]
    _, good = recorded(work, faulty("good"), fresh=False)
    return ["diff", "--kind", "k=" + command, "--kind", "ok=" + good, "k", "ok", "--timeout", "1", "-j", "1",
            "--tsv", output_file(work)]


def fresh_output_folder(work):
    folder = os.path.dirname(output_file(work))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def files_left(work):
    folder = os.path.dirname(output_file(work))
    left = os.listdir(folder) if os.path.isdir(folder) else []
    return ["files left: %s" % left] if left else []


def left_behind(pids):
    time.sleep(0.2)
    with open(pids) as f:
        left = [int(p) for p in f.read().split() if alive(int(p))]
    return ["processes left: %s" % left] if left else []


def run_case(locate, work, subcommand, fault, status, line):
    program = fault[1:].format(work=work) if fault.startswith("!") else faulty(fault)
    pids, command = recorded(work, program)
    fresh_output_folder(work)
    line = line.format(out=output_file(work))
    run = subprocess.run(locate + command_line(work, subcommand, command), capture_output=True, text=True, timeout=60)
    errors = []
    lines = [l for l in run.stderr.splitlines() if l.startswith("velmora-locate:")]
    if run.returncode != status:
        errors.append("status %d, not %d" % (run.returncode, status))
    if lines != ["velmora-locate: " + line]:
        errors.append("lines %r, not %r" % (lines, ["velmora-locate: " + line]))
    # The program's own standard error, passed through after its name.
    if fault == "exits-before-handshake" and "k: cannot find my tables" not in run.stderr.splitlines():
        errors.append("its standard error was not passed through: %r" % run.stderr)
    return errors + left_behind(pids) + files_left(work)


def interrupted(locate, work, subcommand, said):
    """Ctrl-C while the program works on a batch: the walk stops after it,
    status 130, and the program and its group are ended too."""
    pids, command = recorded(work, faulty("slow"))
    fresh_output_folder(work)
    args = command_line(work, subcommand, command)
    args.remove("--timeout")
    args.remove("1")
    run = subprocess.Popen(locate + args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(1)
    run.send_signal(signal.SIGINT)
    _, err = run.communicate(timeout=60)
    errors = []
    if run.returncode != 130:
        errors.append("status %d, not 130" % run.returncode)
    if err.splitlines() != ["velmora-locate: interrupted; stopped " + said]:
        errors.append("standard error %r" % err)
    return errors + left_behind(pids) + files_left(work)


def interrupted_twice(locate, work, subcommand):
    """A program stuck on a batch holds the walk up to --timeout after a
    Ctrl-C; a second Ctrl-C ends velmora-locate at once, as the default
    action does, and must take the program's group with it: it lives in a
    group of its own, which the terminal's Ctrl-C does not reach."""
    pids, command = recorded(work, faulty("no-answer"))
    fresh_output_folder(work)
    args = command_line(work, subcommand, command)
    args[args.index("--timeout") + 1] = "50"
    run = subprocess.Popen(locate + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    run.send_signal(signal.SIGINT)
    time.sleep(0.3)
    run.send_signal(signal.SIGINT)
    run.wait(timeout=20)
    errors = [] if run.returncode == -signal.SIGINT else ["status %d, not ended by SIGINT" % run.returncode]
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
    not_written = "before the end; %s was not written" % output_file(args.work)
    stops = [("sums", "after 0 of 1 checks"), ("diff", not_written), ("fingerprint", not_written)]
    for subcommand, said in stops:
        for error in interrupted(args.locate, args.work, subcommand, said):
            print("FAILED %s interrupted: %s" % (subcommand, error))
            failed = True
    for subcommand in ("sums", "diff"):
        for error in interrupted_twice(args.locate, args.work, subcommand):
            print("FAILED %s interrupted twice: %s" % (subcommand, error))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
