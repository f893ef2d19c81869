#!/usr/bin/env python3
"""Only the walk engine (src/walk) and the operating system's layer
(src/platform) start threads. A walker of its own anywhere else would cut the
float range or hand out work its own way, and what it shows would no longer
be what velmora's walk visits. Scans the C and C++ sources of src/, tests/
and bench/ with their comments removed; fails naming every file that starts
a thread outside those two folders and the few below."""

import argparse
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

ALLOWED_FOLDERS = ("src/walk/", "src/platform/")

# Threads that are no walk of the range, each for its own reason.
ALLOWED_FILES = {
    # The pool's own tests: a thread start refused through PoolWork::startThread.
    "tests/walk/work_pool_test.cpp",
    # A second end of a pipe or FIFO: the writer or reader the program's
    # reads and writes are held against.
    "tests/faults/platform_io_test.cpp",
    "tests/faults/hostile_files_test.cpp",
    # The plain threads the engine's cost is measured against.
    "bench/locate_bench.cpp",
    "bench/fingerprint_bench.cpp",
    # The reference checksums computed sharing no code with the program.
    "tests/reference_gen/reference_gen.c",
}

SOURCES = (".c", ".cc", ".cpp", ".h", ".hpp")

STARTS = re.compile(
    r"\bstd::j?thread\b(?!::hardware_concurrency)"  # a thread object, made or held
    r"|\bpthread_create\s*\("
    r"|\b(?:CreateThread|CreateRemoteThread|_beginthreadex|_beginthread|thrd_create)\s*\("
    r"|\bstd::async\s*\(|\bstd::launch::async\b"
)

COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def uncommented(text):
    return COMMENTS.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def thread_starts(root):
    found = []
    for folder in ("src", "tests", "bench"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            name = path.relative_to(root).as_posix()
            if name.startswith(ALLOWED_FOLDERS) or name in ALLOWED_FILES:
                continue
            code = uncommented(path.read_text(encoding="utf-8", errors="replace"))
            # The comments' own line ends are kept, so lines count as in the file.
            lines = sorted({code.count("\n", 0, m.start()) + 1 for m in STARTS.finditer(code)})
            if lines:
                found.append((name, lines))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", help="the source tree")
    root = pathlib.Path(parser.parse_args().root)
    missing = [name for name in ALLOWED_FILES if not (root / name).is_file()]
    if missing:
        # A file that moved would otherwise leave an exception nobody needs.
        return checks.finish(["allowed files that do not exist: " + ", ".join(sorted(missing))])
    failures = [f"{name} starts threads (line {', '.join(str(line) for line in lines)}): walk on src/walk's "
                "engine instead" for name, lines in thread_starts(root)]
    return checks.finish(failures, "only src/walk and src/platform start threads")


if __name__ == "__main__":
    sys.exit(main())
