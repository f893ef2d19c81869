#!/usr/bin/env python3
"""velmora-locate report in a real browser: two fingerprints written here,
which differ in known slices, make a page; headless Chromium renders it to a
PNG, and the pixels of a cell that must show "differ" and of one that must
show "agree" are read back (the PNG decoded here with zlib).

The fingerprints are of dck_mulPiConst (exponents 3 to 252, both signs:
the heat map has two rows) and dck_sqrt (agreeing everywhere: one quiet
line, no map). They differ in dck_mulPiConst:1:50 and dck_mulPiConst:0:200.

    report_render.py --locate PROGRAM [--keep PNG]
    report_render.py --locate PROGRAM --files FILE FILE... --keep PNG

The second form renders a report of the given fingerprints by the same
step, without the checks (the README's screenshot)."""

import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

CELL_WIDTH = 5
DIFFERING = {(1, 50), (0, 200)}


def fingerprint(machine, differing, profile="3.2.2-x86-64"):
    lines = ["velmora-fingerprint 1",
             "build: velmora-locate, built using GCC 12.2.0 for Linux x86_64; this build's profile is 3.2.2-x86-64",
             f"profile: {profile}",
             f"processor: GenuineIntel, machine {machine}, family 6, model 158, stepping 10",
             "os: Linux", "date: 2026-01-01 00:00:00 UTC", "command: velmora-locate fingerprint", "level: slices"]
    for kind, exponents, signs in (("dck_mulPiConst", range(3, 253), (0, 1)), ("dck_sqrt", range(1, 255), (0,))):
        digests = []
        for e in exponents:
            for s in signs:
                name = f"{kind}:{s}:{e}"
                other = machine if (s, e) in differing and kind == "dck_mulPiConst" else ""
                digests.append((name, hashlib.md5((name + other).encode()).digest()))
        root = hashlib.md5(b"".join(d for _, d in digests)).hexdigest().upper()
        lines.append(f"kind {kind} some-route {len(digests)} slices root {root}")
        lines += [f"slice {name} {d.hex().upper()}" for name, d in digests]
    text = "".join(line + "\n" for line in lines)
    return text + "end " + hashlib.md5(text.encode()).hexdigest().upper() + "\n"


def decode_png(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"PNG depth {depth}, colour type {colour}, interlace {interlace}")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    channels = 3 if colour == 2 else 4
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def coloured(pixel):
    return max(pixel) - min(pixel) > 60


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True)
    parser.add_argument("--keep", help="copy the screenshot here")
    parser.add_argument("--files", nargs="+", help="render these fingerprints instead, without the checks")
    parser.add_argument("--height", type=int, default=900)
    args = parser.parse_args()
    if args.files and not args.keep:
        parser.error("--files needs --keep")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        print("FAILED: no chromium on PATH (scripts/install-deps.sh installs Debian's)")
        return 1
    failures = []
    with tempfile.TemporaryDirectory() as work:
        paths = args.files or []
        for machine, differing in () if args.files else (("one", set()), ("two", DIFFERING)):
            paths.append(os.path.join(work, f"{machine}.txt"))
            with open(paths[-1], "w", newline="\n") as f:
                f.write(fingerprint(machine, differing))
        page = os.path.join(work, "report.html")
        done = subprocess.run([args.locate, "report"] + paths + ["-o", page], capture_output=True, timeout=60)
        if done.returncode != 0 or done.stderr or done.stdout:
            print(f"FAILED: report: status {done.returncode}, {done.stdout!r} {done.stderr!r}")
            return 1
        html = open(page, encoding="utf-8").read()
        if not args.files and re.search(r"""(src|href)\s*=|url\(|@import""", html):
            failures.append("the page loads something from elsewhere")
        if not args.files and ("dck_sqrt: all 254 slices agree" not in html
                               or "dck_mulPiConst: 2 of 500 slices differ" not in html):
            failures.append("the kinds' lines are missing")
        if not args.files and (html.count("<title>dck_sqrt:") != 0 or html.count("<title>dck_mulPiConst:") != 500):
            failures.append("not one cell per slice of the differing kind only")

        shot = os.path.join(work, "report.png")
        browser = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   f"--user-data-dir={os.path.join(work, 'profile')}", f"--screenshot={shot}",
                   f"--window-size=1400,{args.height}", "--hide-scrollbars"]
        if os.geteuid() == 0:
            browser.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        done = subprocess.run(browser + ["file://" + page], capture_output=True, timeout=120)
        if done.returncode != 0 or not os.path.exists(shot):
            print(f"FAILED: chromium: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
            return 1
        with open(shot, "rb") as f:
            png = f.read()
        if args.keep:
            shutil.copyfile(shot, args.keep)
        if args.files:
            print(f"{args.keep}: {len(png)} bytes")
            return 0

    width, height, rows = decode_png(png)
    # The heat map: the first pixel row with an unbroken run of coloured
    # pixels as wide as 250 cells.
    top = left = None
    for y, row in enumerate(rows):
        run = 0
        for x, pixel in enumerate(row):
            run = run + 1 if coloured(pixel) else 0
            if run == 250 * CELL_WIDTH:
                top, left = y, x - run + 1
                break
        if top is not None:
            break
    if top is None:
        failures.append(f"no heat map in the {width}x{height} screenshot")
    else:
        cell_height = 0
        while top + cell_height < height and coloured(rows[top + cell_height][left]):
            cell_height += 1
        cell_height //= 2  # two rows, the signs

        def at(sign, exponent):
            return rows[top + sign * cell_height + cell_height // 2][left + (exponent - 3) * CELL_WIDTH + 2]

        for sign, exponent in sorted(DIFFERING):
            r, g, b = at(sign, exponent)
            if not r > g + 40:
                failures.append(f"cell {sign}:{exponent} shows {(r, g, b)}, not the red-orange of differ")
        for sign, exponent in ((0, 50), (1, 200), (0, 3), (1, 252)):
            r, g, b = at(sign, exponent)
            if not g > r + 20:
                failures.append(f"cell {sign}:{exponent} shows {(r, g, b)}, not the green of agree")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"heat map at ({left}, {top}); two differing cells and four agreeing ones read back")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
