#!/usr/bin/env python3
"""check_agreement.py over saved runs made up here: a complete set of every
profile passes; a result or a kinds file left out, or one checksum that
differs, fails and names what is wrong."""

import hashlib
import json
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

HERE = pathlib.Path(__file__).parent
SCRIPT = HERE / "check_agreement.py"
sys.path.insert(0, str(HERE))
from velmora_output import RUN_LIST  # noqa: E402

# name, release, target, operating system: the profiles of
# tests/full/CMakeLists.txt.
PROFILES = [
    ("x64-322", "3.2.2", "x86-64", "Linux"),
    ("x64-264", "2.6.4", "x86-64", "Linux"),
    ("i386-322", "3.2.2", "i386", "Linux"),
    ("i386-264", "2.6.4", "i386", "Linux"),
    ("win64-322", "3.2.2", "x86-64", "Win64"),
    ("win64-264", "2.6.4", "x86-64", "Win64"),
    ("win32-322", "3.2.2", "i386", "Win32"),
    ("win32-264", "2.6.4", "i386", "Win32"),
]
NAMES = [name for name, *_ in PROFILES]
# The trees tests/full/CMakeLists.txt runs the kinds outside the run list in.
WITH_KINDS = ["x64-322"]


def checksum(tag):
    """A made-up checksum; runs that must agree get the same tag."""
    return hashlib.md5(tag.encode()).hexdigest().upper()


def result(tag):
    return {"checksum": checksum(tag), "seconds": 10, "pure": "9.5", "rate": "0.45"}


def tag_of(kind, release, target):
    """Which runs share a checksum, as the formulas' routes have it."""
    fsin = target == "i386" or release == "2.6.4"
    return {
        "dck_tricky_sin": "dck_bd_sin",
        "dck_mulWTypecast": "dck_mul",
        "dck_sin": "sin fsin" if fsin else "sin library",
        "dck_one_div_sqrt": f"one_div_sqrt {release}",
        "dck_sse_one_div_sqrt": "one_div_sqrt 3.2.2",
    }.get(kind, kind)


def complete_set():
    """{file name: content} of a set of runs every agreement holds in."""
    files = {}
    for name, release, target, os_name in PROFILES:
        results = {}
        for kind, _ in RUN_LIST:
            if target == "x86-64" and kind in ("dck_sse_one_div_sqrt", "dck_sse_rsqrtps"):
                results[kind] = {"unknown": True}
            else:
                results[kind] = result(tag_of(kind, release, target))
        files[f"{name}.json"] = {"name": name, "release": release, "target": target, "os": os_name,
                                 "cpu": "i386" if target == "i386" else "x86_64", "checks": results}
        if name in WITH_KINDS:
            # dck_MultiplyByPi gives the bits of dck_mulPiConst.
            files[f"{name}.kinds.json"] = {"dck_MultiplyByPi": result("dck_mulPiConst"),
                                           "dck_interlocked": result("dck_interlocked")}
    return files


def run_check(files):
    with checks.scratch() as folder:
        for file_name, content in files.items():
            (pathlib.Path(folder) / file_name).write_text(json.dumps(content, indent=1))
        done = subprocess.run([sys.executable, str(SCRIPT), "--runs", folder, "--with-kinds"] + WITH_KINDS
                              + ["--"] + NAMES,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def results_in(files, file_name):
    """A run keeps its results under "checks", a kinds file at the top."""
    content = files[file_name]
    return content if file_name.endswith(".kinds.json") else content["checks"]


def drop_check(file_name, kind):
    def change(files):
        del results_in(files, file_name)[kind]
    return change


def make_unknown(file_name, kind):
    def change(files):
        results_in(files, file_name)[kind] = {"unknown": True}
    return change


def drop_file(file_name):
    def change(files):
        del files[file_name]
    return change


def set_checksum(file_name, kind, tag):
    def change(files):
        results_in(files, file_name)[kind] = result(tag)
    return change


class CheckAgreementTest(unittest.TestCase):
    def test_a_complete_set_passes(self):
        code, output = run_check(complete_set())
        self.assertEqual(code, 0, output)
        self.assertNotIn("FAILED", output)

    def test_what_is_left_out_or_differs_fails(self):
        cases = [
            ("a run-list kind left out of a run", drop_check("i386-264.json", "dck_sse_rsqrtps"),
             ["i386-264", "dck_sse_rsqrtps"]),
            ("a run-list kind without a checksum", make_unknown("x64-322.json", "dck_sin"),
             ["x64-322", "dck_sin"]),
            ("a kind left out of a Windows run", drop_check("win32-322.json", "dck_one_div_sqrt"),
             ["win32-322", "dck_one_div_sqrt"]),
            ("a kinds file left out", drop_file("x64-322.kinds.json"), ["x64-322.kinds.json"]),
            ("a kind left out of a kinds file", drop_check("x64-322.kinds.json", "dck_interlocked"),
             ["x64-322", "dck_interlocked"]),
            ("a checksum that differs", set_checksum("i386-264.json", "dck_round", "another round"),
             ["dck_round", "i386-264"]),
            ("a kind from a kinds file that differs",
             set_checksum("x64-322.kinds.json", "dck_MultiplyByPi", "another pi"), ["dck_MultiplyByPi"]),
        ]
        for what, change, named in cases:
            with self.subTest(what):
                files = complete_set()
                change(files)
                code, output = run_check(files)
                self.assertEqual(code, 1, output)
                failed = [line for line in output.splitlines() if line.startswith("FAILED:")]
                self.assertTrue(any(all(word in line for word in named) for line in failed), output)


if __name__ == "__main__":
    unittest.main()
