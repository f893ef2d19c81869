"""Runs a velmora binary (or the run-kinds tool) and picks out what the fault
tests compare: the word at the end of a clock step line, and the checksum of
each check, keyed by its heading's description."""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

HEADING = re.compile(r"^    \.\.checking (.*) $")
CHECKSUM = re.compile(r"^      \.\.md5 checksum = ([0-9A-F]{32})$")
KIND_TIMEOUT = 1200


class Run:
    def __init__(self, status, text):
        self.status = status
        self.text = text
        self.lines = text.split("\r\n")
        self.checksums = {}
        self.unknown = []
        heading = None
        for line in self.lines:
            if HEADING.match(line):
                heading = HEADING.match(line).group(1)
            elif "Unknown check kind (" in line:
                self.unknown.append(line.split("(", 1)[1].rstrip(")"))
            elif CHECKSUM.match(line) and heading is not None:
                self.checksums[heading] = CHECKSUM.match(line).group(1)
                heading = None

    def problems(self, name, kinds):
        """What is wrong with a run that should have checked every kind of
        `kinds` to its checksum; `name` says which run in the messages."""
        found = []
        if self.status != 0:
            found.append(f"{name} run: exit status {self.status}")
        if len(self.checksums) != len(kinds):
            found.append(f"{name} run: {len(self.checksums)} checksums for {len(kinds)} kinds "
                         f"(no formula: {self.unknown})")
        return found

    def step_word(self, step_text):
        for line in self.lines:
            if line.startswith(step_text):
                return line[len(step_text):]
        return None


def run(command, stdin=b""):
    done = checks.run(command, input=stdin, timeout=KIND_TIMEOUT, cwd="/")
    return Run(done.returncode, done.stdout.decode("latin-1"))
