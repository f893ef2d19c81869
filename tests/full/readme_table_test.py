#!/usr/bin/env python3
"""The manual's text against the tree.

    readme_table_test.py reference ROOT
        The reference table of docs/agreement.md shows exactly the lines of
        the reference file, so a user reading one never sees other checksums
        than the tests use.
    readme_table_test.py links ROOT
        Every relative link of README.md and docs/*.md leads to a file of the
        tree, and an #anchor to a heading of the page it names; README.md
        links every page of docs/.

A page or a table that is missing fails, so a move cannot leave the test
checking nothing."""

import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import reference  # noqa: E402
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

REFERENCE_PAGE = "docs/agreement.md"
LINK = re.compile(r"\]\(([^)\s]+)\)")
FENCE = re.compile(r"^(?: {4}|\t)")


def read_page(root, name):
    path = root / name
    if not path.is_file():
        raise SystemExit(f"FAILED: {name} is missing")
    return path.read_text()


def check_reference(root):
    text = read_page(root, REFERENCE_PAGE)
    block = re.search(r"<!-- reference-table -->(.*?)<!-- /reference-table -->", text, re.S)
    if not block:
        print(f"FAILED: {REFERENCE_PAGE} has no reference table between its markers")
        return 1
    shown = []
    for line in block.group(1).splitlines():
        cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
        if len(cells) == 3 and cells[0].startswith("dck_"):
            shown.append(tuple(cells))
    expected = reference.load(root / "reference" / "checksums.tsv")
    if not expected:
        print("FAILED: reference/checksums.tsv has no line")
        return 1
    if shown != expected:
        print(f"FAILED: {REFERENCE_PAGE} table:", *shown, sep="\n  ")
        print("reference/checksums.tsv:", *expected, sep="\n  ")
        return 1
    print(f"{len(expected)} reference lines, {REFERENCE_PAGE} shows the same")
    return 0


def prose(text):
    """The page without its indented blocks (pasted output, commands), where
    a bracket followed by a parenthesis is not a link."""
    return "\n".join(line for line in text.splitlines() if not FENCE.match(line))


def anchors(text):
    """The anchors a renderer gives the page's headings: lower case, the
    characters other than letters, digits, blanks, hyphens and underscores
    dropped, blanks made hyphens; a repeated one gets -1, -2, ..."""
    seen = {}
    result = set()
    for line in prose(text).splitlines():
        heading = re.match(r"#{1,6} (.+)", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def check_links(root):
    pages = ["README.md"] + sorted(f"docs/{p.name}" for p in (root / "docs").glob("*.md"))
    if len(pages) == 1:
        print("FAILED: docs/ has no page")
        return 1
    failures = []
    linked_from_readme = set()
    count = 0
    for page in pages:
        text = read_page(root, page)
        here = (root / page).parent
        for target in LINK.findall(prose(text)):
            if "://" in target or target.startswith("mailto:"):
                continue
            count += 1
            file_part, _, anchor = target.partition("#")
            path = (here / file_part).resolve() if file_part else (root / page).resolve()
            if not path.is_file():
                failures.append(f"{page} links {target}: no such file")
                continue
            if page == "README.md":
                linked_from_readme.add(path)
            if anchor and path.suffix == ".md" and anchor not in anchors(path.read_text()):
                failures.append(f"{page} links {target}: {path.relative_to(root.resolve())} has no heading of that anchor")
    for page in pages[1:]:
        if (root / page).resolve() not in linked_from_readme:
            failures.append(f"README.md does not link {page}")
    return checks.finish(failures, f"{count} links of {len(pages)} pages lead to files and headings of the tree")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("reference", "links"):
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[2])
    return check_reference(root) if sys.argv[1] == "reference" else check_links(root)


if __name__ == "__main__":
    sys.exit(main())
