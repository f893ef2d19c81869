#!/usr/bin/env python3
"""The README's reference table shows exactly the lines of the reference
file, so a user reading one never sees other checksums than the tests use."""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import reference  # noqa: E402


def main():
    root = pathlib.Path(sys.argv[1])
    text = (root / "README.md").read_text()
    block = re.search(r"<!-- reference-table -->(.*?)<!-- /reference-table -->", text, re.S)
    if not block:
        print("README.md has no reference table between its markers")
        return 1
    shown = []
    for line in block.group(1).splitlines():
        cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
        if len(cells) == 3 and cells[0].startswith("dck_"):
            shown.append(tuple(cells))
    expected = reference.load(root / "reference" / "checksums.tsv")
    if shown != expected:
        print("README table:", *shown, sep="\n  ")
        print("reference/checksums.tsv:", *expected, sep="\n  ")
        return 1
    print(f"{len(expected)} reference lines, README shows the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
