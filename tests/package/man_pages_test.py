#!/usr/bin/env python3
"""The man pages made while building: each tool's page holds, line for line,
what its --help prints (the synopsis without "usage:"), and names the
package version; the generator escapes what troff would otherwise take as
its own (a line starting with a dot or a quote, backslashes, hyphens) and
keeps semicolons and brackets, on a fixture of such a text."""

import argparse
import pathlib
import subprocess
import sys
import tempfile


def plain(troff_lines):
    """The text a reader sees of the lines of a no-fill block."""
    out = []
    for line in troff_lines:
        if line.startswith("\\&"):
            line = line[2:]
        out.append(line.replace("\\-", "-").replace("\\e", "\\"))
    return out


def sections(page):
    found = {}
    current = None
    for line in page.splitlines():
        if line.startswith(".SH "):
            current = line[4:]
            found[current] = []
        elif current and line not in (".nf", ".fi"):
            found[current].append(line)
    return found


def shown_text(page):
    """SYNOPSIS then DESCRIPTION, as a reader sees them."""
    s = sections(page)
    return plain(s.get("SYNOPSIS", [])), plain(s.get("DESCRIPTION", []))


def help_as_page(help_text):
    synopsis, description = [], []
    in_usage = False
    for line in help_text.splitlines():
        if line.startswith("usage: "):
            in_usage = True
            synopsis.append(line[len("usage: "):].lstrip())
        elif in_usage and line.startswith(" "):
            synopsis.append(line.lstrip())
        else:
            in_usage = False
            description.append(line)
    return synopsis, description


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--generator", required=True)
    parser.add_argument("--man", required=True, help="the tree's man/ folder")
    parser.add_argument("--version", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--compare", required=True)
    parser.add_argument("--locate", required=True)
    args = parser.parse_args()
    failures = []
    man = pathlib.Path(args.man)

    for program, binary in (("velmora-compare", args.compare), ("velmora-locate", args.locate)):
        page = (man / f"{program}.1").read_text()
        help_text = subprocess.run([binary, "--help"], stdout=subprocess.PIPE, text=True, check=True).stdout
        # The one line --help works out while it runs (the default -j here).
        help_text = "".join(l for l in help_text.splitlines(True) if not l.startswith("Here -j defaults to "))
        got = shown_text(page)
        expected = help_as_page(help_text)
        if got != expected:
            failures.append(f"{program}.1 is not its --help:\n{got}\n{expected}")
        if f' {args.version}"' not in page.splitlines()[0] or not page.startswith(f".TH {program.upper()} 1 "):
            failures.append(f"{program}.1: title line {page.splitlines()[0]!r} without version {args.version}")
        print(f"{program}.1: {len(expected[0])} synopsis and {len(expected[1])} description lines as --help")
    velmora = (man / "velmora.1").read_text()
    if ".SH NAME\nvelmora \\- " not in velmora:
        failures.append(f"velmora.1 has no NAME line:\n{velmora[:300]}")

    with tempfile.TemporaryDirectory() as scratch:
        out = pathlib.Path(scratch) / "tool.1"
        subprocess.run([args.cmake, "-DPROGRAM=tool", "-DSUMMARY=a tool; with -x", "-DVERSION=9.9", "-DPACKAGE=p",
                        f"-DSOURCE={args.fixture}", "-DCONSTANT=kUsage", f"-DOUTPUT={out}", "-P", args.generator],
                       check=True)
        page = out.read_text()
        got = shown_text(page)
        expected = (["tool [-a] FILE; tool --b", 'tool -c "X"'],
                    ["Reads FILE; writes C:\\\\out\\n as typed.", ".hidden files are read too",
                     "'quoted' words [and brackets"])
        if got != expected:
            failures.append(f"the fixture's page shows {got}, not {expected}")
        raw = sections(page)["DESCRIPTION"]
        if not all(line[:1] not in ".'" for line in raw):
            failures.append(f"a description line starts with a control character: {raw}")
        if "\ntool \\- a tool; with \\-x\n" not in page:
            failures.append(f"the NAME line of the fixture's page: {page[:200]!r}")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
