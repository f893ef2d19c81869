"""Reading a saved velmora output: the expected texts, written out here
independently of the program so that a change to a printed text fails."""

import re

RULE = "-" * 41

# Run-list order: (name, description as printed on the heading line).
RUN_LIST = [
    ("dck_round", "round(x) (-1 million to +1 million)"),
    ("dck_trunc", "trunc(x) (-1 million to +1 million)"),
    ("dck_frac", "frac(x) (-1 million to +1 million)"),
    ("dck_sin", "sin(x) (0 to Pi)"),
    ("dck_bd_sin", "fake quick sin() (0 to Pi)"),
    ("dck_tricky_sin", "tricky fake quick sin() based on Trunc() instead of Frac() (0 to Pi)"),
    ("dck_mul", "x * y (two values)"),
    ("dck_mulWTypecast", "float(x * y)  (two values wrapped in type-cast)"),
    ("dck_mulPiConst", "x * 3.141592653589793 (inline const)"),
    ("dck_mulPiConstWTypecast", "x * float(3.141592653589793) (inline const with type-cast)"),
    ("dck_one_div_x", "1/x"),
    ("dck_sqrt", "sqrt(x)"),
    ("dck_one_div_sqrt", "1/sqrt(x)"),
    ("dck_sse_one_div_sqrt", "SSE SIMD4 1/sqrt(x)"),
    ("dck_sse_rsqrtps", "SSE SIMD4 RSQRTPS (packed quick reverse square root)"),
]
OTHER_KINDS = {
    "dck_MultiplyByPi": "x * Pi (typed const)",
    "dck_exp": "exp(x)",
    "dck_interlocked": "InterlockedIncrement()",
}
DESCRIPTIONS = dict(RUN_LIST) | OTHER_KINDS

REAL = r"(?:\d+(?:[.,]\d+)?(?:E-?\d+)?|\+Inf|Nan)"
REPORT = re.compile(r"^      \.\.ok, in (\d+) \(pure (" + REAL + r")\) seconds \((" + REAL + r") GFLOPS\)$")
CHECKSUM = re.compile(r"^      \.\.md5 checksum = ([0-9A-F]{32})$")


class OutputError(Exception):
    pass


def split_lines(data: bytes):
    """CR LF on every line, nothing else: a bare LF or CR is an error."""
    if not data.endswith(b"\r\n"):
        raise OutputError("output does not end with CR LF")
    lines = data[:-2].split(b"\r\n")
    for i, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            raise OutputError(f"line {i}: a line end other than CR LF")
    return [line.decode("ascii") for line in lines]


def parse_checks(lines, start):
    """Parses check blocks from lines[start:]; returns ({name: result}, next index).
    A result is {"checksum", "seconds", "pure", "rate"} or {"unknown": True}."""
    by_description = {d: n for n, d in DESCRIPTIONS.items()}
    results = {}
    order = []
    i = start
    while i < len(lines) and lines[i].startswith("    ..checking "):
        heading = lines[i]
        if not heading.endswith(" "):
            raise OutputError(f"line {i + 1}: heading without its closing blank")
        name = by_description.get(heading[len("    ..checking "):-1])
        if name is None:
            raise OutputError(f"line {i + 1}: unknown heading {heading!r}")
        progress = lines[i + 1]
        if progress == f"      Unknown check kind ({name})":
            results[name] = {"unknown": True}
            order.append(name)
            i += 2
            continue
        if progress != "      " + "." * 33:
            raise OutputError(f"line {i + 2}: progress line is {progress!r}, not six blanks and 33 dots")
        report = REPORT.match(lines[i + 2])
        checksum = CHECKSUM.match(lines[i + 3])
        if not report or not checksum or lines[i + 4] != "":
            raise OutputError(f"line {i + 3}: incomplete check block of {name}")
        results[name] = {"checksum": checksum.group(1), "seconds": int(report.group(1)),
                         "pure": report.group(2), "rate": report.group(3)}
        order.append(name)
        i += 5
    return results, order, i


def parse_run(data: bytes):
    """Checks the layout of a whole run and returns its parts."""
    lines = split_lines(data)
    if lines[0] != "":
        raise OutputError("the first line is not empty")
    build = re.match(r"^Velmora, built using (\S+) for (\S+) (\S+)$", lines[1])
    if not build:
        raise OutputError(f"line 2 is not the build line: {lines[1]!r}")
    fixed = [
        (3, "This program calculates md5 checksums over the entire float range"),
        (4, "  (4 billion something calculations per formula) to test"),
        (6, RULE),
        (7, "Init timer..."),
    ]
    for index, text in fixed:
        if lines[index] != text:
            raise OutputError(f"line {index + 1}: {lines[index]!r}, expected {text!r}")
    if not lines[5].startswith("  if reproducibility is possible using "):
        raise OutputError("line 6 is not the toolchain line")
    steps = [
        "  Setting hardware timer to 1ms... ",
        "  Setting THREAD_PRIORITY_TIME_CRITICAL... ",
        "  Measuring TSC frequency... ",
        "  Resetting thread priority back to normal... ",
        "  Calling timeEndPeriod(1)...",
    ]
    words = []
    for k, step in enumerate(steps):
        line = lines[8 + k]
        if not line.startswith(step) or line[len(step):] not in ("Ok", "FAIL"):
            raise OutputError(f"line {9 + k}: clock step {line!r}")
        words.append(line[len(step):])
    if words[2] != "Ok":
        raise OutputError("the measurement step must always print Ok")
    if not re.match(r"^  Ultra-res timer at " + REAL + r" GHz \(error of " + REAL + r" nanoseconds\)$", lines[13]):
        raise OutputError(f"line 14 is not the timer line: {lines[13]!r}")
    if lines[14] != RULE or lines[15] != "":
        raise OutputError("the second rule line and the empty line do not follow the clock block")
    results, order, i = parse_checks(lines, 16)
    if order != [name for name, _ in RUN_LIST]:
        raise OutputError(f"checks ran in the order {order}")
    if lines[i:] != ["", "Press Enter to close."]:
        raise OutputError(f"the run does not end with the empty line and the prompt: {lines[i:]!r}")
    return {"build": lines[1], "notice": lines[2], "toolchain": build.group(1), "os": build.group(2),
            "cpu": build.group(3), "clock_words": words, "checks": results}
