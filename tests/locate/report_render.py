#!/usr/bin/env python3
"""velmora-locate report in a real browser: three fingerprints written here,
which differ in known slices, make a page; headless Chromium renders it to a
PNG in a window 800 and one 1400 pixels wide, and the pixels are read back
(the PNG decoded here with zlib): the map fits the window, a bordered cell
per slice, the cells that must show "differ" and some that must show
"agree", and the group table under the map, whose coloured cells must put
the files into the groups this script made.

The fingerprints are of dck_mulPiConst (exponents 3 to 252, both signs:
the heat map has two rows) and dck_sqrt (agreeing everywhere: one quiet
line, no map). "two" differs from "one" in dck_mulPiConst:1:50 and
dck_mulPiConst:0:200; "three" differs from "one" in dck_mulPiConst:0:200
only, where it has the digest of "two". So 1:50 splits the files into
one, three | two and 0:200 into one | two, three.

    report_render.py --locate PROGRAM [--keep PNG]
    report_render.py --locate PROGRAM --files FILE FILE... --keep PNG [--width W]

The second form renders a report of the given fingerprints by the same
step, without the checks (the screenshot of docs/machines.md)."""

import argparse
import hashlib
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

CELLS_ACROSS = 250  # dck_mulPiConst's exponents 3 to 252
MACHINES = (("one", {}), ("two", {(1, 50): "x", (0, 200): "y"}), ("three", {(0, 200): "y"}))
DIFFERING = {(1, 50), (0, 200)}
# The group of each machine (in MACHINES' order) in each split, the split of
# 1:50 first: both are of one slice, and 1:50 comes first in the walk.
SPLITS = ((0, 1, 0), (0, 1, 1))
WIDTHS = (800, 1400)


def fingerprint(machine, differing, profile="3.2.2-x86-64"):
    lines = checks.fingerprint_head(f"GenuineIntel, machine {machine}, family 6, model 158, stepping 10", profile)
    # The routes are 3.2.2-x86-64's, as `velmora-locate routes` lists them.
    for kind, route, exponents, signs in (("dck_mulPiConst", "sse2-mul-pi-double", range(3, 253), (0, 1)),
                                          ("dck_sqrt", "sse-sqrt", range(1, 255), (0,))):
        digests = []
        for e in exponents:
            for s in signs:
                name = f"{kind}:{s}:{e}"
                other = differing.get((s, e), "") if kind == "dck_mulPiConst" else ""
                digests.append((name, hashlib.md5((name + other).encode()).digest()))
        root = hashlib.md5(b"".join(d for _, d in digests)).hexdigest().upper()
        lines.append(f"kind {kind} {route} {len(digests)} slices root {root}")
        lines += [f"slice {name} {d.hex().upper()}" for name, d in digests]
    return checks.sealed(lines)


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


def runs(row, least=1):
    """The (first, last) x of every run of coloured pixels at least `least` long."""
    found, start = [], None
    for x, pixel in enumerate(row + [(255, 255, 255)]):
        if coloured(pixel) and start is None:
            start = x
        elif not coloured(pixel) and start is not None:
            if x - start >= least:
                found.append((start, x - 1))
            start = None
    return found


def check_map(width, height, rows):
    """What is wrong with the heat map and the group table in one screenshot."""
    failures = []
    # The heat map: the first pixel row that is mostly coloured (the legend's
    # swatches and the text above are not).
    top = next((y for y, row in enumerate(rows) if sum(map(coloured, row)) > width // 2), None)
    if top is None:
        return [f"no heat map in the {width}x{height} screenshot"]
    bottom = top
    while bottom + 3 < height and any(sum(map(coloured, rows[y])) > width // 3 for y in range(bottom + 1, bottom + 4)):
        bottom += 1
    cell_height = (bottom - top + 1) / 2  # two rows, the signs
    middles = [top + int(sign * cell_height + cell_height / 2) for sign in (0, 1)]
    cells = [runs(rows[y]) for y in middles]
    left, right = cells[0][0][0], cells[0][-1][1]
    if right > width - 8:
        failures.append(f"the map runs to x {right}, off the edge of a window {width} wide")
    if right - left + 1 < 0.8 * width:
        failures.append(f"the map is {right - left + 1} pixels wide in a window {width} wide: it does not fill it")
    # Borders: every cell a run of colour of its own, in both rows.
    if any(len(row) != CELLS_ACROSS for row in cells):
        return failures + [f"{[len(row) for row in cells]} bordered cells across the two rows, not {CELLS_ACROSS}"]

    def at(sign, exponent):
        first, last = cells[sign][exponent - 3]
        return rows[middles[sign]][(first + last) // 2]

    for sign, exponent in sorted(DIFFERING):
        r, g, b = at(sign, exponent)
        if not r > g + 40:
            failures.append(f"cell {sign}:{exponent} shows {(r, g, b)}, not the red-orange of differ")
    for sign, exponent in ((0, 50), (1, 200), (0, 3), (1, 252), (0, 49), (1, 51)):
        r, g, b = at(sign, exponent)
        if not g > r + 20:
            failures.append(f"cell {sign}:{exponent} shows {(r, g, b)}, not the green of agree")

    # The group table: the first pixel row below the map with wide coloured
    # runs gives its group columns; down each column, in the cells' padding,
    # one run of colour per file.
    first = next((y for y in range(bottom + 4, height) if runs(rows[y], 20)), None)
    if first is None:
        return failures + ["no coloured group cells under the map"]
    columns = runs(rows[first], 20)
    if len(columns) != len(SPLITS):
        return failures + [f"{len(columns)} group columns under the map, not {len(SPLITS)}"]
    if columns[-1][1] > width - 8:
        failures.append(f"the group table runs to x {columns[-1][1]}, off the edge of a window {width} wide")
    for c, ((x0, _), expected) in enumerate(zip(columns, SPLITS)):
        x, colours, inside = x0 + 2, [], False
        for y in range(first, height):
            pixel = rows[y][x]
            if coloured(pixel) and not inside:
                colours.append(pixel)
            inside = coloured(pixel)
        if len(colours) != len(MACHINES):
            failures.append(f"group column {c + 1} has {len(colours)} coloured cells, not {len(MACHINES)}")
            continue
        for i in range(len(MACHINES)):
            for j in range(i):
                same = max(abs(p - q) for p, q in zip(colours[i], colours[j])) < 24
                if same != (expected[i] == expected[j]):
                    failures.append(f"group column {c + 1}: {MACHINES[i][0]} {colours[i]} and {MACHINES[j][0]} "
                                    f"{colours[j]} should be {'one group' if expected[i] == expected[j] else 'two'}")
    return failures


def screenshot(chromium, work, page, width, height):
    shot = os.path.join(work, f"report-{width}.png")
    browser = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               f"--user-data-dir={os.path.join(work, 'profile')}", f"--screenshot={shot}",
               f"--window-size={width},{height}", "--hide-scrollbars", "--force-device-scale-factor=1"]
    if os.geteuid() == 0:
        browser.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    done = subprocess.run(browser + ["file://" + page], capture_output=True, timeout=120)
    if done.returncode != 0 or not os.path.exists(shot):
        raise RuntimeError(f"chromium: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
    with open(shot, "rb") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--locate", required=True)
    parser.add_argument("--keep", help="copy the screenshot here (the widest one)")
    parser.add_argument("--files", nargs="+", help="render these fingerprints instead, without the checks")
    parser.add_argument("--width", type=int, default=1400, help="of the window, with --files")
    parser.add_argument("--height", type=int, default=900)
    args = parser.parse_args()
    if args.files and not args.keep:
        parser.error("--files needs --keep")
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        return checks.finish(["no chromium on PATH (scripts/install-deps.sh installs Debian's)"])
    failures = []
    with checks.scratch() as work:
        paths = list(args.files or [])
        for machine, differing in () if args.files else MACHINES:
            paths.append(os.path.join(work, f"{machine}.txt"))
            with open(paths[-1], "w", newline="\n") as f:
                f.write(fingerprint(machine, differing))
        page = os.path.join(work, "report.html")
        done = checks.run([args.locate, "report"] + paths + ["-o", page], timeout=60, stdin=None)
        if done.returncode != 0 or done.stderr or done.stdout:
            return checks.finish([f"report: status {done.returncode}, {done.stdout!r} {done.stderr!r}"])
        try:
            if args.files:
                png = screenshot(chromium, work, page, args.width, args.height)
                with open(args.keep, "wb") as f:
                    f.write(png)
                print(f"{args.keep}: {len(png)} bytes")
                return 0
            html = open(page, encoding="utf-8").read()
            if re.search(r"""(src|href)\s*=|url\(|@import""", html):
                failures.append("the page loads something from elsewhere")
            if "dck_sqrt: all 254 slices agree" not in html or "dck_mulPiConst: 2 of 500 slices differ" not in html:
                failures.append("the kinds' lines are missing")
            if html.count("<title>dck_sqrt:") != 0 or html.count("<title>dck_mulPiConst:") != 500:
                failures.append("not one cell per slice of the differing kind only")
            for width in WIDTHS:
                png = screenshot(chromium, work, page, width, args.height)
                failures += [f"at {width} pixels: {failure}" for failure in check_map(*decode_png(png))]
                if args.keep and width == WIDTHS[-1]:
                    with open(args.keep, "wb") as f:
                        f.write(png)
        except RuntimeError as error:
            return checks.finish([error])
    return checks.finish(failures, f"at {' and '.join(map(str, WIDTHS))} pixels: the map fits, its cells read "
                         "back, and the group table puts the files into their groups")


if __name__ == "__main__":
    sys.exit(main())
