#!/usr/bin/env python3
"""velmora-compare --json, read back with the json module.

    compare_json.py --tool BUILD/velmora-compare --fixtures DIR --reference-file TSV [--plain-names]

Runs the tool over real saved outputs (whole, stopped with Ctrl-C, one
checksum edited), some of them copied under file names that JSON must
escape, and checks that the document parses as strict UTF-8 JSON and that
its fields say what the outputs hold: the checksums as the files show them,
the routes the profiles take, the verdicts, the exit status and the summary
line of the text report.
"""

import argparse
import json
import os
import pathlib
import re
import shutil
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

CHECKSUM = re.compile(rb"\.\.md5 checksum = ([0-9A-F]{32})")
RUN_LIST = ["dck_round", "dck_trunc", "dck_frac", "dck_sin", "dck_bd_sin", "dck_tricky_sin", "dck_mul",
            "dck_mulWTypecast", "dck_mulPiConst", "dck_mulPiConstWTypecast", "dck_one_div_x", "dck_sqrt",
            "dck_one_div_sqrt", "dck_sse_one_div_sqrt", "dck_sse_rsqrtps"]
failures = checks.Failures()


def check(condition, what):
    failures.expect(what, condition)


def run(tool, args, stdin=b""):
    done = checks.run([tool] + args, input=stdin)
    return done.returncode, done.stdout, done.stderr


def document(tool, args, stdin=b""):
    """The parsed --json document and the exit status; the text report's last line."""
    status, out, err = run(tool, ["--json"] + args, stdin)
    text_status, text, _ = run(tool, args, stdin)
    try:
        doc = json.loads(out.decode("utf-8"))  # strict: bad UTF-8 or JSON raises
    except (UnicodeDecodeError, json.JSONDecodeError) as error:
        failures.append(f"{args}: not a JSON document ({error}): {out[:200]!r} {err!r}")
        return None, status
    check(status == text_status, f"{args}: --json exits {status}, the text report {text_status}")
    check(doc["status"] == status, f"{args}: status field {doc['status']}, exit status {status}")
    last = text.decode("utf-8", "replace").splitlines()[-1]
    check(doc["summary"] == last, f"{args}: summary {doc['summary']!r}, the report says {last!r}")
    check([k["kind"] for k in doc["kinds"]] == RUN_LIST, f"{args}: kinds {[k['kind'] for k in doc['kinds']]}")
    for kind in doc["kinds"]:
        check(len(kind["cells"]) == len(doc["columns"]), f"{args}: {kind['kind']} has {len(kind['cells'])} cells")
    return doc, status


def kind(doc, name):
    return next(k for k in doc["kinds"] if k["kind"] == name)


def checksums_in(data):
    """The checksums of a saved output in file order, which is the run list's."""
    return [m.group(1).decode() for m in CHECKSUM.finditer(data)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--reference-file", required=True)
    parser.add_argument("--plain-names", action="store_true",
                        help="a Windows tool: no file names that Windows refuses")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    reference = os.path.abspath(args.reference_file)
    fixtures = os.path.abspath(args.fixtures)
    fixture = lambda name: os.path.join(fixtures, name)
    with open(fixture("real_x64_322.txt"), "rb") as f:
        run322 = f.read()
    with open(fixture("real_x64_264.txt"), "rb") as f:
        run264 = f.read()

    with checks.scratch() as tmp:
        os.chdir(tmp)
        # File names hold anything but "/" and NUL: quote, backslash, tab,
        # line end, a control character, accented letters, bytes not UTF-8.
        odd322 = 'run "3.2.2"\\x64\t\n\x01.txt'
        odd264 = b"run \xc3\xa9\xff\xfe 2.6.4.txt"
        shown264 = "run \u00e9\ufffd\ufffd 2.6.4.txt"
        if args.plain_names:
            odd322, odd264, shown264 = "run 3.2.2 x64.txt", b"run 2.6.4 x64.txt", "run 2.6.4 x64.txt"
        shutil.copy(fixture("real_x64_322.txt"), odd322)
        shutil.copy(fixture("real_x64_264.txt"), odd264)

        doc, status = document(tool, [odd322, os.fsdecode(odd264)])
        if doc:
            check(status == 0 and doc["verdict"] == "differ, expected", f"322/264: {status} {doc['verdict']}")
            check(doc["same_processor"] is False, "same_processor")
            first, second = doc["columns"]
            check(first["source"] == odd322, f"source {first['source']!r}")
            check(second["source"] == shown264, f"source {second['source']!r}")
            check(first["profile"] == "3.2.2-x86-64" and second["profile"] == "2.6.4-x86-64", "profiles")
            check(first["notice_line"] == "Arithmetic follows the 3.2.2 x86-64 reference build", first["notice_line"])
            check(first["build_line"].startswith("Velmora, built using "), first["build_line"])
            check(not first["reference"] and not second["reference"], "no reference column")
            for column, data in ((0, run322), (1, run264)):
                shown = [k["cells"][column]["checksum"] for k in doc["kinds"] if k["cells"][column]["state"] == "checksum"]
                check(shown == checksums_in(data), f"column {column}: checksums {shown}")
            sqrt = kind(doc, "dck_one_div_sqrt")
            check(sqrt["verdict"] == "differ, expected", sqrt["verdict"])
            check([c["route"] for c in sqrt["cells"]] == ["sse-one-div-sqrt", "sse2-one-div-sqrt-double"],
                  f"routes {sqrt['cells']}")
            packed = kind(doc, "dck_sse_rsqrtps")
            check([c["state"] for c in packed["cells"]] == ["unknown kind"] * 2 and packed["cells"][0]["route"] is None,
                  f"{packed}")
            others = {k["verdict"] for k in doc["kinds"] if k["kind"] not in ("dck_one_div_sqrt", "dck_sse_one_div_sqrt",
                                                                              "dck_sse_rsqrtps")}
            check(others == {"agree"}, f"other verdicts {others}")

        doc, status = document(tool, ["--reference-file", reference, fixture("real_x64_322_ctrl_c.txt")])
        if doc:
            check(status == 3 and doc["verdict"] == "incomplete", f"Ctrl-C: {status} {doc['verdict']}")
            check(doc["columns"][1]["reference"] is True and doc["columns"][1]["profile"] == "3.2.2-x86-64",
                  f"{doc['columns'][1]}")
            check("build_line" not in doc["columns"][1], "the reference column has no build line")
            round_, trunc = kind(doc, "dck_round"), kind(doc, "dck_trunc")
            check(round_["verdict"] == "agree", round_["verdict"])
            check(trunc["verdict"] == "incomplete" and trunc["cells"][0]["state"] == "cut off"
                  and trunc["cells"][0]["checksum"] is None and trunc["cells"][1]["state"] == "checksum", f"{trunc}")

        edited = run322.replace(b"A5AEE527EC2F8F587A5294C5D9D999A7", b"A5AEE527EC2F8F587A5294C5D9D999A8")
        doc, status = document(tool, [fixture("real_x64_322.txt"), "-"], edited)
        if doc:
            check(status == 1 and doc["verdict"] == "DIFFER", f"edited: {status} {doc['verdict']}")
            check(doc["columns"][1]["source"] == "(standard input)", doc["columns"][1]["source"])
            check(kind(doc, "dck_trunc")["verdict"] == "DIFFER", kind(doc, "dck_trunc")["verdict"])

        status, out, err = run(tool, ["--json", fixture("real_x64_322.txt"), fixture("reference.tsv")])
        check(status == 2 and out == b"" and err.count(b"\n") == 1, f"bad input: {status} {out!r} {err!r}")

    return checks.finish(failures, "velmora-compare --json documents read back as expected")


if __name__ == "__main__":
    sys.exit(main())
