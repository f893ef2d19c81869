#!/usr/bin/env python3
"""Every file velmora-locate writes (diff --tsv FILE and -o FILE of
fingerprint, dump and report), against every kind of target a user or an
attacker can put under that name: a regular file, a new one, a symlink, a
device node, a FIFO, a planted FILE.incomplete, a full disk, a write that
fails half way, a target that cannot be written at all, and "-".

What must hold: a device or FIFO is written, not replaced; a symlink stays a
symlink and its target gets the file; a planted file is never opened; the
old file stays whole when the write fails; no temporary file is left beside
the target or in TMPDIR; an unwritable target is refused with status 2 and
one line naming the file as the user gave it.

Run as root and, when setpriv or runuser can drop to nobody, once more as
nobody: root passes every permission check and may make device nodes, an
unprivileged user meets /dev/null and /dev/full themselves."""

import argparse
import hashlib
import os
import pathlib
import pwd
import re
import resource
import shutil
import signal
import stat
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from privileges import unprivileged_prefix  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

OLD = b"the old file, which must survive a failed write\n"
# Far below what any writer here writes, far above the TSV header: the
# write fails after the temporary file has been made and partly written.
SIZE_LIMIT = 4096


def fingerprint_text(machine):
    """A slice fingerprint of dck_sqrt as fingerprint writes one, its digests
    made up: report reads it, and does not care what it digests."""
    lines = checks.fingerprint_head(f"GenuineIntel, machine {machine}, family 6, model 158, stepping 10")
    digests = [(f"dck_sqrt:0:{e}", hashlib.md5(f"{machine}{e}".encode()).digest()) for e in range(1, 255)]
    root = hashlib.md5(b"".join(d for _, d in digests)).hexdigest().upper()
    lines.append(f"kind dck_sqrt sse-sqrt {len(digests)} slices root {root}")
    lines += [f"slice {name} {d.hex().upper()}" for name, d in digests]
    return checks.sealed(lines)


def whole_fingerprint(data):
    """None when `data` is a whole fingerprint file: its end line is the MD5
    of everything before it."""
    text = data.decode("ascii", "replace")
    if not text.startswith("velmora-fingerprint 1\n"):
        return f"does not start as a fingerprint file: {text[:40]!r}"
    body, _, end = text.rstrip("\n").rpartition("\n")
    expected = "end " + hashlib.md5((body + "\n").encode()).hexdigest().upper()
    return None if end == expected else f"ends in {end[:40]!r}, not {expected!r}: cut off"


def whole_tsv(data):
    """The batch dck_one_div_sqrt:0:1:0 between the two profiles: its odd
    mantissas differ by one ulp (json_documents.py counts them by a loop)."""
    lines = data.decode("ascii", "replace").split("\n")
    if lines[0] != "input\tA\tB\tdistance" or lines[-1] != "":
        return f"not a TSV file: {data[:40]!r}"
    inputs = [line.split("\t")[0] for line in lines[1:-1]]
    expected = [f"{0x00800000 + m:08X}" for m in range(1, 2048, 2)]
    return None if inputs == expected else f"{len(inputs)} lines, not the {len(expected)} odd mantissas"


def contents(path):
    """The bytes of a file, or None when it is gone."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def whole_page(data):
    return None if data.startswith(b"<!DOCTYPE html>") and data.endswith(b"</html>\n") else "not a whole page"


# name: (arguments before the target, arguments after it, status, check of what was written)
WRITERS = {
    "diff --tsv": (["diff", "dck_one_div_sqrt@2.6.4-x86-64", "dck_one_div_sqrt@3.2.2-x86-64",
                    "--batch", "dck_one_div_sqrt:0:1:0", "-j", "2", "--tsv"], [], 1, whole_tsv),
    "fingerprint -o": (["fingerprint", "--slice", "dck_sqrt:0:127", "-o"], [], 0, whole_fingerprint),
    "dump -o": (["dump", "--batch", "dck_sqrt:0:127:0", "-o"], [], 0, whole_fingerprint),
    "report -o": (["report", "{inputs}/a.txt", "{inputs}/b.txt", "-o"], [], 0, whole_page),
}


class Fifo:
    """A FIFO with a reader that takes everything written into it."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.data = b""
        self.thread = threading.Thread(target=self._read, args=(path,), daemon=True)
        self.thread.start()

    def _read(self, path):
        with open(path, "rb") as f:
            self.data = f.read()

    def take(self):
        # A writer that never opened the FIFO leaves the reader waiting in
        # its open: a writer of our own lets it see the end.
        try:
            os.close(os.open(self.path, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass
        self.thread.join(30)
        return None if self.thread.is_alive() else self.data


def device_copy(folder, name, original):
    """A node of the same device as `original` (root only), or `original`
    itself when this user may not make one: a test that replaced it would
    otherwise replace the machine's own /dev/null."""
    path = os.path.join(folder, name)
    if os.geteuid() == 0:
        try:
            os.mknod(path, stat.S_IFCHR | 0o666, os.stat(original).st_rdev)
            return path
        except OSError:
            pass
    return original


class Case:
    """One target; prepare() returns the name given to the writer."""
    status = None  # the writer's own, unless this says otherwise
    limit = None
    root_only = False
    unprivileged_only = False

    def __init__(self, folder):
        self.folder = folder

    def listing(self):
        return sorted(os.listdir(self.folder))


class RegularFile(Case):
    name = "regular file, replaced"

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        with open(self.path, "wb") as f:
            f.write(OLD)
        os.chmod(self.path, 0o640)
        return self.path

    def verify(self, check, out):
        st = os.lstat(self.path)
        yield check(contents(self.path)) if stat.S_ISREG(st.st_mode) else "no longer a regular file"
        if stat.S_IMODE(st.st_mode) != 0o640:
            yield f"mode {stat.S_IMODE(st.st_mode):o}, not the old file's 640"
        yield None if self.listing() == ["out"] else f"folder holds {self.listing()}"


class NewFile(Case):
    name = "new file"

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        return self.path

    def verify(self, check, out):
        yield check(contents(self.path))
        umask = os.umask(0)
        os.umask(umask)
        mode = stat.S_IMODE(os.stat(self.path).st_mode)
        if mode != 0o666 & ~umask:
            yield f"mode {mode:o}, not {0o666 & ~umask:o} as any new file under umask {umask:03o}"
        yield None if self.listing() == ["out"] else f"folder holds {self.listing()}"


class Symlink(Case):
    name = "symlink, written through"
    dangling = False

    def prepare(self):
        os.mkdir(os.path.join(self.folder, "real"))
        self.target = os.path.join(self.folder, "real", "target")
        if not self.dangling:
            with open(self.target, "wb") as f:
                f.write(OLD)
        self.link = os.path.join(self.folder, "link")
        os.symlink(os.path.join("real", "target"), self.link)  # relative: to the link's folder
        return self.link

    def verify(self, check, out):
        if not os.path.islink(self.link):
            yield "the symlink was replaced"
        elif os.readlink(self.link) != os.path.join("real", "target"):
            yield f"the symlink now points to {os.readlink(self.link)}"
        yield check(contents(self.target)) if os.path.isfile(self.target) else "its target was not written"
        yield None if self.listing() == ["link", "real"] else f"folder holds {self.listing()}"
        real = sorted(os.listdir(os.path.join(self.folder, "real")))
        yield None if real == ["target"] else f"the target's folder holds {real}"


class DanglingSymlink(Symlink):
    name = "symlink to a file not there yet"
    dangling = True


class DeviceNode(Case):
    name = "device node (null)"

    def prepare(self):
        self.path = device_copy(self.folder, "null", "/dev/null")
        self.rdev = os.stat(self.path).st_rdev
        return self.path

    def verify(self, check, out):
        st = os.lstat(self.path)
        yield None if stat.S_ISCHR(st.st_mode) and st.st_rdev == self.rdev else "the device node was replaced"
        expected = ["null"] if self.path.startswith(self.folder) else []
        yield None if self.listing() == expected else f"folder holds {self.listing()}"


class FullDisk(Case):
    name = "full disk (/dev/full)"
    status = 3

    def prepare(self):
        self.path = device_copy(self.folder, "full", "/dev/full")
        return self.path

    def verify(self, check, out):
        st = os.lstat(self.path)
        yield None if stat.S_ISCHR(st.st_mode) else "the device node was replaced"
        line = f"velmora-locate: cannot write {self.path}: No space left on device\n"
        yield None if out.stderr == line else f"said {out.stderr!r}, not {line!r}"


class FifoTarget(Case):
    name = "FIFO"

    def prepare(self):
        self.path = os.path.join(self.folder, "fifo")
        self.reader = Fifo(self.path)
        return self.path

    def verify(self, check, out):
        yield None if stat.S_ISFIFO(os.lstat(self.path).st_mode) else "the FIFO was replaced"
        data = self.reader.take()
        yield "the FIFO was never opened" if data is None else check(data)
        yield None if self.listing() == ["fifo"] else f"folder holds {self.listing()}"


class PlantedTemporary(Case):
    name = "planted FILE.incomplete"

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        self.victim = os.path.join(self.folder, "victim")
        with open(self.victim, "wb") as f:
            f.write(OLD)
        # What the writers once opened blindly: one a symlink to another
        # file, one a file of someone else's, one for each part of a TSV.
        os.symlink("victim", self.path + ".incomplete")
        with open(self.path + ".incomplete.0", "wb") as f:
            f.write(OLD)
        return self.path

    def verify(self, check, out):
        yield check(contents(self.path))
        yield None if contents(self.victim) == OLD else "the file the planted symlink points to was written"
        yield None if os.path.islink(self.path + ".incomplete") else "the planted symlink was replaced"
        yield None if contents(self.path + ".incomplete.0") == OLD else "the planted part was written"
        expected = ["out", "out.incomplete", "out.incomplete.0", "victim"]
        yield None if self.listing() == expected else f"folder holds {self.listing()}"


class FailedWrite(Case):
    name = "write fails half way (file size limit)"
    status = 3
    limit = SIZE_LIMIT

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        with open(self.path, "wb") as f:
            f.write(OLD)
        return self.path

    def verify(self, check, out):
        yield None if contents(self.path) == OLD else "the old file was not kept"
        yield None if self.listing() == ["out"] else f"folder holds {self.listing()}"
        line = re.compile(re.escape(f"velmora-locate: cannot write {self.path}: ") + r"(.*: )?File too large\n")
        yield None if line.fullmatch(out.stderr) else f"said {out.stderr!r}"


class Refused(Case):
    """A target that cannot be written: status 2, one line naming it."""
    status = 2
    reason = None

    def verify(self, check, out):
        line = f"velmora-locate: cannot write {self.path}: {self.reason}\n"
        yield None if out.stderr == line else f"said {out.stderr!r}, not {line!r}"
        yield None if out.stdout == b"" else f"wrote {out.stdout[:40]!r} to standard output"
        yield None if self.listing() == self.expected else f"folder holds {self.listing()}"


class Folder(Refused):
    name = "a folder"
    reason = "Is a directory"
    expected = ["out"]

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        os.mkdir(self.path)
        return self.path


class MissingFolder(Refused):
    name = "a file in a missing folder"
    reason = "No such file or directory"
    expected = []

    def prepare(self):
        self.path = os.path.join(self.folder, "missing", "out")
        return self.path


class ReadOnlyFolder(Refused):
    name = "a file in a folder this user may not write"
    reason = "Permission denied"
    unprivileged_only = True
    expected = ["locked"]

    def prepare(self):
        locked = os.path.join(self.folder, "locked")
        os.mkdir(locked, 0o555)
        self.path = os.path.join(locked, "out")
        return self.path


class ReadOnlyFile(Refused):
    name = "a file this user may not write"
    reason = "Permission denied"
    unprivileged_only = True
    expected = ["out"]

    def prepare(self):
        self.path = os.path.join(self.folder, "out")
        with open(self.path, "wb") as f:
            f.write(OLD)
        os.chmod(self.path, 0o444)
        return self.path

    def verify(self, check, out):
        yield from super().verify(check, out)
        yield None if contents(self.path) == OLD else "the file was replaced"


class Dash(Case):
    name = "- (standard output)"

    def prepare(self):
        return "-"

    def verify(self, check, out):
        yield check(out.stdout)
        yield None if self.listing() == [] else f"folder holds {self.listing()}"


CASES = (RegularFile, NewFile, Symlink, DanglingSymlink, DeviceNode, FullDisk, FifoTarget, PlantedTemporary,
         FailedWrite, Folder, MissingFolder, ReadOnlyFolder, ReadOnlyFile, Dash)


def run(command, folder, temporary, limit):
    def limits():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            # Ignored, the write past the limit fails with EFBIG instead of
            # killing the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    env = dict(os.environ, TMPDIR=temporary, LC_ALL="C")
    # restore_signals would set SIGXFSZ back to its default before limits().
    result = checks.run(command, timeout=120, stdin=None, cwd=folder, env=env, preexec_fn=limits,
                        restore_signals=False)
    result.stderr = result.stderr.decode("utf-8", "replace")
    return result


def run_table(locate, prefix, who, work):
    failures = []
    inputs = os.path.join(work, "inputs")
    os.makedirs(inputs, exist_ok=True)
    for machine in ("a", "b"):
        with open(os.path.join(inputs, f"{machine}.txt"), "w") as f:
            f.write(fingerprint_text(machine))
    privileged = prefix == []
    # The targets belong to the user who writes them, but for what the
    # cases lock on purpose (their modes still deny that user).
    owner = None
    if not privileged:
        entry = pwd.getpwnam("nobody")
        owner = (entry.pw_uid, entry.pw_gid)
    for number, case_type in enumerate(CASES):
        if (case_type.unprivileged_only and privileged and os.geteuid() == 0) or (case_type.root_only and not privileged):
            continue
        for writer, (before, after, status, check) in WRITERS.items():
            folder = os.path.join(work, f"{number}-{writer.split()[0]}")
            temporary = folder + ".tmp"
            os.mkdir(folder)
            os.mkdir(temporary)
            for path in (folder, temporary):
                os.chmod(path, 0o777)
            case = case_type(folder)
            target = case.prepare()
            if owner is not None:
                for base, dirs, files in os.walk(folder):
                    for name in [base] + [os.path.join(base, n) for n in dirs + files]:
                        os.lchown(name, *owner)
            command = prefix + [locate] + [a.format(inputs=inputs) for a in before] + [target] + after
            out = run(command, folder, temporary, case.limit)
            label = f"{who}: {writer} to {case.name}"
            expected = case.status if case.status is not None else status
            problems = [] if out.returncode == expected else [f"status {out.returncode}, not {expected}: {out.stderr!r}"]
            def whole(data, check=check):
                return "nothing was written" if data is None else check(data)
            problems += [p for p in case.verify(whole, out) if p]
            if os.listdir(temporary):
                problems.append(f"left {sorted(os.listdir(temporary))} in TMPDIR")
            print(("FAILED " if problems else "ok     ") + label)
            failures += [f"{label}: {p}" for p in problems]
    return failures


def tmpdir_checks(locate, work):
    """diff keeps each slice's lines in temporary files until their turn: in
    TMPDIR, which the user points elsewhere when /tmp is small. One that
    cannot be used is refused before the walk, and names itself."""
    failures = []
    before, _, _, _ = WRITERS["diff --tsv"]
    missing = os.path.join(work, "no such folder")
    for target in ("out", "-"):
        folder = os.path.join(work, "tmpdir " + target)
        os.mkdir(folder)
        out = run([locate] + before + [target], folder, missing, None)
        label = f"diff --tsv {target} with TMPDIR a missing folder"
        line = f"velmora-locate: cannot make a temporary file in {missing}: No such file or directory\n"
        if out.returncode != 2 or out.stderr != line:
            failures.append(f"{label}: status {out.returncode}, said {out.stderr!r}, not status 2 and {line!r}")
        if out.stdout != b"" or os.listdir(folder):
            failures.append(f"{label}: wrote {out.stdout[:40]!r}, left {os.listdir(folder)}")
        print(("FAILED " if failures else "ok     ") + label)
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True)
    args = parser.parse_args()
    if sys.platform != "linux":
        print("SKIPPED: device nodes, FIFOs and symlinks as Linux has them")
        return checks.SKIP

    work = tempfile.mkdtemp(prefix="velmora_writer_targets_")
    os.chmod(work, 0o755)
    try:
        failures = run_table(args.locate, [], "root" if os.geteuid() == 0 else "this user", os.path.join(work, "own"))
        failures += tmpdir_checks(args.locate, work)
        prefix = unprivileged_prefix() if os.geteuid() == 0 else None
        if prefix is not None:
            failures += run_table(args.locate, prefix, "nobody", os.path.join(work, "nobody"))
        else:
            print("not run as nobody too: " + ("not root" if os.geteuid() != 0 else "no setpriv or runuser"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
