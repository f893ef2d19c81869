#!/usr/bin/env python3
"""Bytes from received files and arguments, as the real tools print them.

    terminal_bytes.py --compare BUILD/velmora-compare --locate BUILD/velmora-locate
        --fixtures tests/compare/fixtures --records tests/locate/fixtures/dck_trunc_fingerprint.txt

A saved run whose build line, and a fingerprint file whose processor line,
carry a terminal's control sequences (the OSC that retitles the window, a
C1 CSI, DEL, TAB, a byte that is not UTF-8), under file names that carry
some too, and arguments that do: in every form that reaches a terminal or
an error line (the text reports, --json, --tsv, the HTML page, the one
error line) no control byte is left raw, the text reports and error lines
show the bytes as \\xHH, the JSON documents still decode to the very text
and the page is HTML-escaped.
"""

import argparse
import html
import json
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

failures = checks.Failures()

# What the files carry, and how the tools must show it: written out by hand.
HOSTILE = b"\x1b]0;pwned\x07 \xc2\x9b2J \x7f <b>&amp; \xff\t!"
SHOWN = "\\x1B]0;pwned\\x07 \\xC2\\x9B2J \\x7F <b>&amp; \\xFF\\x09!"
# The text a JSON parser must read back: the byte that is not UTF-8 becomes
# U+FFFD, everything else is itself.
DECODED = "\x1b]0;pwned\x07 \x9b2J \x7f <b>&amp; \ufffd\t!"
# A file name: ESC, a line end, a C1 control, and "é", which is shown as it is.
NAME = b"run\x1b[31m\n\xc2\x85caf\xc3\xa9"
NAME_SHOWN = "run\\x1B[31m\\x0A\\xC2\\x85caf\u00e9"


def check(condition, what):
    failures.expect(what, condition)


def raw_controls(data, allowed=b"\n"):
    """The control characters (C0 but `allowed`, DEL, C1) and bytes that are
    not UTF-8 in `data`, as a list of their offsets' descriptions."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"not UTF-8 at byte {error.start}"]
    found = []
    for i, c in enumerate(text):
        if (ord(c) < 0x20 and c.encode() not in allowed) or 0x7F <= ord(c) <= 0x9F:
            found.append(f"U+{ord(c):04X} at character {i}")
    return found


def run(args):
    return checks.run(args, timeout=120, stdin=None)


def expect_error_line(what, done, *shown):
    """One line on standard error, status 2, nothing raw, the shown texts in it."""
    err = done.stderr
    check(done.returncode == 2, f"{what}: status {done.returncode}, not 2")
    check(err.endswith(b"\n") and err.count(b"\n") == 1, f"{what}: not one line: {err!r}")
    check(not raw_controls(err), f"{what}: raw bytes in the error line {raw_controls(err)}: {err!r}")
    line = err.decode("utf-8", "replace")
    for text in shown:
        check(text in line, f"{what}: {text!r} not in {line!r}")


def expect_clean(what, data, allowed=b"\n"):
    found = raw_controls(data, allowed)
    check(not found, f"{what}: raw bytes {found[:5]}")


def with_build_line(text, suffix):
    lines = text.split(b"\n")
    for i, line in enumerate(lines):
        if line.strip().startswith(b"Velmora, built using"):
            lines[i] = line + suffix
            return b"\n".join(lines)
    raise SystemExit("no build line in the fixture")


def compare_cases(tool, fixtures, work):
    good = os.path.join(fixtures, "x64_322.txt")
    with open(good, "rb") as f:
        output = f.read()
    hostile = os.path.join(work.encode(), NAME)
    with open(hostile, "wb") as f:
        f.write(with_build_line(output, b" " + HOSTILE))
    with open(os.path.join(fixtures, "x64_322_failed.txt"), "rb") as f:
        failed = f.read().replace(b"OutOfMemory: Out of memory", b"OutOfMemory: Out of " + HOSTILE)
    failed_path = os.path.join(work, "failed.txt")
    with open(failed_path, "wb") as f:
        f.write(failed)

    done = run([tool, hostile, good])
    check(done.returncode == 0, f"compare text: status {done.returncode}: {done.stderr!r}")
    expect_clean("compare text", done.stdout)
    text = done.stdout.decode("utf-8", "replace")
    first = text.split("\n")[0]
    check(first.startswith("[1] " + work + "/" + NAME_SHOWN + ": Velmora, built using "), f"compare text: {first!r}")
    check(first.endswith(" " + SHOWN + " / Arithmetic follows the 3.2.2 x86-64 reference build"),
          f"compare text: {first!r}")

    done = run([tool, failed_path, good])
    expect_clean("compare text, failure note", done.stdout)
    check("[1] dck_frac failed at line 27: OutOfMemory: Out of " + SHOWN + "\n" in done.stdout.decode("utf-8", "replace"),
          f"compare text, failure note: {done.stdout!r}")

    done = run([tool, "--json", hostile, failed_path])
    expect_clean("compare --json", done.stdout)
    document = json.loads(done.stdout.decode("utf-8", "replace"))
    column = document["columns"][0]
    check(column["build_line"].endswith(" " + DECODED), f"compare --json: {column['build_line']!r}")
    check(column["source"] == os.path.join(work, NAME.decode("utf-8")), f"compare --json: {column['source']!r}")
    failure = [cell for kind in document["kinds"] for cell in kind["cells"] if cell["state"] == "failed"]
    check(failure and all(cell["failure"] == "OutOfMemory: Out of " + DECODED for cell in failure), f"compare --json: {failure}")

    done = run([tool, "--tsv", hostile, failed_path])
    expect_clean("compare --tsv", done.stdout, allowed=b"\t\n")
    rows = done.stdout.decode("utf-8", "replace").splitlines()
    check(len({row.count("\t") for row in rows}) == 1, f"compare --tsv: rows of different widths: {rows}")

    missing = os.path.join(work.encode(), NAME + b".missing")
    expect_error_line("compare, missing file", run([tool, missing, good]), NAME_SHOWN + ".missing: cannot open")
    expect_error_line("compare, an argument", run([tool, b"--\x1b]0;x\x07\n", good, good]),
                      'unknown option "--\\x1B]0;x\\x07\\x0A"')
    # A line of the file quoted in the refusal, and the file's name before it.
    refused = os.path.join(work.encode(), NAME + b".refused")
    with open(refused, "wb") as f:
        f.write(output.replace(b"This program calculates", b"\x1b[2JThis\xc2\x9b program calculates"))
    expect_error_line("compare, a refused line", run([tool, refused, good]),
                      NAME_SHOWN + ".refused:4: ", "\\x1B[2JThis\\xC2\\x9B program calculates")


def fingerprint(records, processor, name):
    slices = [line for line in records if line.startswith(b"slice ")]
    root = next(line for line in records if line.startswith(b"root ")).split()[1]
    return checks.sealed([
        b"velmora-fingerprint 1",
        b"build: velmora-locate, built using GCC 12.2.0 for Linux x86_64; this build's profile is 3.2.2-x86-64",
        b"profile: 3.2.2-x86-64",
        b"processor: " + processor,
        b"os: Linux 6.1.0 x86_64",
        b"date: 2025-01-01 00:00:00 UTC",
        b"command: velmora-locate fingerprint --kinds dck_trunc -o " + name,
        b"level: slices",
        b"kind dck_trunc sse-trunc-cvttss2si " + str(len(slices)).encode() + b" slices root " + root,
    ] + slices)


def locate_cases(tool, records_path, work):
    with open(records_path, "rb") as f:
        records = [line for line in f.read().split(b"\n") if line and not line.startswith(b"#")]
    a = os.path.join(work.encode(), NAME + b".A")
    b = os.path.join(work, "B.txt").encode()
    with open(a, "wb") as f:
        f.write(fingerprint(records, b"GenuineIntel, " + HOSTILE, b"A"))
    with open(b, "wb") as f:
        f.write(fingerprint(records, b"AuthenticAMD, plain", b"B"))

    done = run([tool, "narrow", a, b])
    check(done.returncode == 0, f"narrow: status {done.returncode}: {done.stderr!r}")
    expect_clean("narrow", done.stdout)
    first = done.stdout.decode("utf-8", "replace").split("\n")[0]
    check(first == "A: " + work + "/" + NAME_SHOWN + ".A: profile 3.2.2-x86-64, GenuineIntel, " + SHOWN +
          ", Linux 6.1.0 x86_64, 2025-01-01 00:00:00 UTC", f"narrow: {first!r}")

    done = run([tool, "narrow", "--json", a, b])
    expect_clean("narrow --json", done.stdout)
    side = json.loads(done.stdout.decode("utf-8", "replace"))["a"]
    check(side["processor"] == "GenuineIntel, " + DECODED, f"narrow --json: {side['processor']!r}")
    check(side["file"] == a.decode("utf-8"), f"narrow --json: {side['file']!r}")

    page = os.path.join(work, "page.html")
    done = run([tool, "report", a, b, "-o", page])
    check(done.returncode == 0, f"report: status {done.returncode}: {done.stderr!r}")
    with open(page, "rb") as f:
        html_bytes = f.read()
    expect_clean("report page", html_bytes)
    page_text = html_bytes.decode("utf-8", "replace")
    check(html.escape("GenuineIntel, " + SHOWN, quote=True) in page_text.replace("&#39;", "&#x27;"),
          "report page: the processor line is not shown escaped")
    check(html.escape(NAME_SHOWN) in page_text, "report page: the file name is not shown escaped")
    check("<b>" not in page_text, "report page: a file's text is markup")

    missing = os.path.join(work.encode(), NAME + b".missing")
    expect_error_line("narrow, missing file", run([tool, "narrow", missing, b]), NAME_SHOWN + ".missing: cannot open")
    expect_error_line("locate, an argument", run([tool, b"\x1b]0;x\x07"]), 'unknown subcommand "\\x1B]0;x\\x07"')
    expect_error_line("diff, an argument", run([tool, "diff", "dck_sqrt", b"dck_sqrt@\x9b\xc2\x9b"]),
                      '"dck_sqrt@\\x9B\\xC2\\x9B"')
    refused = os.path.join(work.encode(), NAME + b".refused")
    with open(refused, "wb") as f:
        f.write(fingerprint(records, HOSTILE, b"r").replace(b"velmora-fingerprint 1", b"velmora\x1bfingerprint 1"))
    expect_error_line("narrow, a refused line", run([tool, "narrow", refused, b]),
                      NAME_SHOWN + ".refused:1: ", '"velmora\\x1Bfingerprint 1"')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compare", required=True)
    parser.add_argument("--locate", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--records", required=True)
    args = parser.parse_args()
    with checks.scratch(prefix="velmora_terminal_") as work:
        compare_cases(args.compare, args.fixtures, work)
        locate_cases(args.locate, args.records, work)
    return failures.finish()


if __name__ == "__main__":
    sys.exit(main())
