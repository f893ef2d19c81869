#!/usr/bin/env python3
"""The man pages: the kept pages of velmora-compare and velmora-locate
(cmake/man/*.1) are what velmora-man-pages writes from the command-line
table now (else: run it with cmake/man as its folder); the pages the build
made name the package version; every page renders through groff without a
warning; and the text-to-page step of velmora's own page escapes what troff
would otherwise take as its own (a line starting with a dot or a quote,
backslashes, hyphens), on a fixture of such a text."""

import argparse
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

TOOLS = ("velmora-compare", "velmora-locate")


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


def plain(troff_lines):
    """The text a reader sees of the lines of a no-fill block."""
    out = []
    for line in troff_lines:
        if line.startswith("\\&"):
            line = line[2:]
        out.append(line.replace("\\-", "-").replace("\\e", "\\"))
    return out


def groff_warnings(path):
    done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", str(path)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stderr.strip()


def check_kept_pages(emulator, writer, kept, failures):
    with checks.scratch() as scratch:
        subprocess.run([*emulator, writer, scratch], check=True)
        for program in TOOLS:
            written = (pathlib.Path(scratch) / f"{program}.1").read_bytes()
            if written != (kept / f"{program}.1").read_bytes():
                failures.append(f"cmake/man/{program}.1 is not what velmora-man-pages writes from the table now: "
                                f"run velmora-man-pages {kept}")


def check_built_pages(man, version, failures):
    for program in ("velmora", *TOOLS):
        page = (man / f"{program}.1").read_text()
        first = page.splitlines()[0]
        if not first.startswith(f".TH {program.upper()} 1 ") or f" {version}\"" not in first:
            failures.append(f"{program}.1: title line {first!r} without version {version}")
        if f".SH NAME\n{program.replace('-', chr(92) + '-')} \\- " not in page:
            failures.append(f"{program}.1 has no NAME line")
        if "@" in first:
            failures.append(f"{program}.1: a token left in the title line {first!r}")
        if shutil.which("groff"):
            status, warnings = groff_warnings(man / f"{program}.1")
            if status != 0 or warnings:
                failures.append(f"{program}.1: groff -ww: status {status}, {warnings}")
    velmora = (man / "velmora.1").read_text()
    for said in ("velmora \\-\\-help", "Ctrl\\-C", "velmora\\-locate sums"):
        if said not in velmora:
            failures.append(f"velmora.1 does not say {said!r}")


def check_text_page(cmake, generator, fixture, failures):
    with checks.scratch() as scratch:
        out = pathlib.Path(scratch) / "tool.1"
        subprocess.run([cmake, "-DPROGRAM=tool", "-DSUMMARY=a tool; with -x", "-DVERSION=9.9", "-DPACKAGE=p",
                        f"-DSOURCE={fixture}", f"-DOUTPUT={out}", "-P", generator], check=True)
        page = out.read_text()
        s = sections(page)
        got = plain(s.get("SYNOPSIS", [])), plain(s.get("DESCRIPTION", []))
        expected = (["tool [-a] FILE; tool --b", 'tool -c "X"'],
                    ["Reads FILE; writes C:\\\\out\\n as typed.", ".hidden files are read too",
                     "'quoted' words [and brackets"])
        if got != expected:
            failures.append(f"the fixture's page shows {got}, not {expected}")
        if not all(line[:1] not in ".'" for line in s["DESCRIPTION"]):
            failures.append(f"a description line starts with a control character: {s['DESCRIPTION']}")
        if "\ntool \\- a tool; with \\-x\n" not in page:
            failures.append(f"the NAME line of the fixture's page: {page[:200]!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--generator", required=True, help="cmake/VelmoraManPage.cmake")
    parser.add_argument("--man", required=True, help="the tree's man/ folder")
    parser.add_argument("--kept", required=True, help="cmake/man/ of the source tree")
    parser.add_argument("--version", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("writer", nargs="+", help="[EMULATOR...] velmora-man-pages")
    args = parser.parse_args()
    failures = []
    check_kept_pages(args.writer[:-1], args.writer[-1], pathlib.Path(args.kept), failures)
    check_built_pages(pathlib.Path(args.man), args.version, failures)
    check_text_page(args.cmake, args.generator, args.fixture, failures)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
