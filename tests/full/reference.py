"""The reference checksums of reference/checksums.tsv."""

import pathlib


def load(path):
    """Returns a list of (kind, selector, checksum)."""
    rows = []
    for number, line in enumerate(pathlib.Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 3:
            raise ValueError(f"{path}:{number}: expected kind, profiles and checksum separated by tabs")
        rows.append(tuple(fields))
    return rows


def applies(selector, release, target):
    """'all', a release ('3.2.2') or a release and target ('3.2.2 x86-64')."""
    return selector in ("all", release, f"{release} {target}")


def expected_for(rows, release, target):
    return {kind: checksum for kind, selector, checksum in rows if applies(selector, release, target)}
