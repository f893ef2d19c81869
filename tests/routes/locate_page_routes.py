#!/usr/bin/env python3
"""The routes table as docs/locate.md shows it against the program's own.

    locate_page_routes.py PAGE -- VELMORA-LOCATE...

The page pastes part of `velmora-locate routes` as the first block under
its "## routes" heading, "..." where rows are left out. Every other pasted line must be a
line of the program's output, in the same order, so that a route renamed or
re-described in the route list cannot leave the page showing the old one.
A section that is missing or pastes nothing fails."""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

HEADING = "## routes"
ELIDED = "..."


def pasted_lines(page):
    text = open(page, encoding="utf-8").read().split("\n")
    if HEADING not in text:
        raise SystemExit(f"FAILED: {page} has no {HEADING!r} section")
    # The section's first pasted block; later ones show other commands
    # (routes --json piped through a script).
    lines = []
    for line in text[text.index(HEADING) + 1:]:
        if line.startswith("#") or (lines and line.strip() and not line.startswith("    ")):
            break
        if line.startswith("    ") and line.strip() != ELIDED:
            lines.append(line[4:])
    return lines


def main(argv):
    locate = checks.after_dashes(argv[2:])
    if len(argv) < 4 or argv[2] != "--":
        raise SystemExit("usage: locate_page_routes.py PAGE -- VELMORA-LOCATE...")
    shown = pasted_lines(argv[1])
    if not shown:
        raise SystemExit(f"FAILED: {argv[1]} pastes no routes output")
    run = checks.run(locate + ["routes"], stdin=None, text=True)
    if run.returncode != 0:
        raise SystemExit(f"FAILED: velmora-locate routes: status {run.returncode}, {run.stderr!r}")
    output = run.stdout.replace("\r\n", "\n").split("\n")
    at = 0
    for line in shown:
        try:
            at = output.index(line, at) + 1
        except ValueError:
            print(f"FAILED: {argv[1]} shows a line velmora-locate routes does not print here, or out of order:")
            print(f"  {line!r}")
            return 1
    print(f"{len(shown)} lines of {argv[1]}'s routes table are the program's, in its order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
