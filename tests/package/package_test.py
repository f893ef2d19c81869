#!/usr/bin/env python3
"""The packages as a user gets them.

deb: builds the tree's package, unpacks it into a scratch folder the way a
user's dpkg would lay it out (dpkg-deb -x), and runs the programs from
there: velmora-compare --reference on a saved output of a real run (it must
find the reference checksums installed beside it, and again after the
installed folder is copied elsewhere), velmora far enough to see its
banner, velmora-locate's version line (the package's version from the
.deb's control file); a kind built against its include/velmora/kernel.h
alone, as pedantic C99, warning-free, walked by it; the links of the README and of the manual's pages
to files find them; the links
named for the profile in /usr/bin, and the plain names the maintainer
scripts give through update-alternatives (run on the unpacked tree as
dpkg runs them, with DPKG_ROOT) and take back. tar: the .tar.gz holds exactly
the same files, below a folder of the package's name. install: `cmake
--install --prefix` lays out bin/ and share/. zip: the Windows package holds
exactly the programs, the reference file, the README, the manual's pages and
their picture. arm64: the aarch64 tree's .deb is an arm64 package of aarch64
programs, laid out as the x86 one, whose programs run under qemu-user from
the unpacked root; its .tar.gz holds the same files. What the manual is comes from the source tree: README.md,
docs/*.md and docs/report.png."""

import argparse
import hashlib
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402


def build_package(cmake, tree):
    done = subprocess.run([cmake, "--build", str(tree), "--target", "package"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        raise SystemExit(f"FAILED: the package target of {tree}:\n{done.stdout[-3000:]}")


def only(paths, what):
    paths = list(paths)
    if len(paths) != 1:
        raise SystemExit(f"FAILED: expected one {what}, found {[str(p) for p in paths]}")
    return paths[0]


def banner_of(velmora, launcher=()):
    """The lines velmora writes before it starts the clock; then it is stopped."""
    process = subprocess.Popen([*launcher, str(velmora)], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    lines = []
    try:
        while len(lines) < 8:
            line = process.stdout.readline()
            if not line:
                break
            lines.append(line.decode().rstrip("\r\n"))
            if line.startswith(b"Init timer"):
                break
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()
    return lines


def check_compare(compare, saved, failures, where, launcher=()):
    done = subprocess.run([*launcher, str(compare), "--reference", str(saved)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or done.stderr:
        failures.append(f"{where}: velmora-compare --reference: status {done.returncode}: {done.stderr.strip()}")
    elif "share/velmora/checksums.tsv" not in done.stdout:
        failures.append(f"{where}: the reference column does not name the installed file:\n{done.stdout}")
    elif "differ" in done.stdout.splitlines()[-1]:
        failures.append(f"{where}: the saved run differs from the reference:\n{done.stdout}")


def check_version(path, program, name, version, failures, where, launcher=()):
    """`program` started as `path` prints its package's version and name."""
    done = subprocess.run([*launcher, str(path), "--version"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    start = f"{program} {version} ({name}), built using "
    if done.returncode != 0 or done.stderr or not done.stdout.startswith(start):
        failures.append(f"{where}: {path} --version: status {done.returncode}, {done.stdout!r} {done.stderr!r}, "
                        f"not {start!r}...")


SOURCE = pathlib.Path(__file__).resolve().parents[2]


def manual_files():
    """The README, the manual's pages and their picture as the package must
    hold them, from the source tree (not from the install rules)."""
    pages = sorted(f"docs/{p.name}" for p in (SOURCE / "docs").glob("*.md"))
    if not pages:
        raise SystemExit(f"FAILED: {SOURCE / 'docs'} has no page")
    return ["share/doc/velmora/" + p for p in ["README.md", "docs/report.png"] + pages]


def check_manual_links(doc, failures, where):
    """Every link of the installed README and pages to a file finds it."""
    pages = [doc / "README.md"] + sorted((doc / "docs").glob("*.md"))
    links = 0
    for page in pages:
        for target in set(re.findall(r"\]\(([^)#\s]+)(?:#[^)\s]*)?\)", page.read_text())):
            if "://" in target:
                continue
            links += 1
            if not (page.parent / target).is_file():
                failures.append(f"{where}: the installed {page.relative_to(doc)} links {target}, which the package lacks")
    if links == 0 or len(pages) == 1:
        failures.append(f"{where}: the installed manual has {len(pages)} pages and {links} links to files "
                        "(the test no longer sees them)")


def resolve(root, path):
    """Where a path inside the unpacked root leads, following absolute links as the installed system would."""
    path = pathlib.PurePosixPath(path)
    for _ in range(10):
        real = root / path.relative_to("/")
        if not real.is_symlink():
            return real
        path = pathlib.PurePosixPath(os.readlink(real))
    raise SystemExit(f"FAILED: a loop of links at {path}")


PROGRAMS = ("velmora", "velmora-compare", "velmora-locate")
INSTALLED = ("bin/velmora", "bin/velmora-compare", "bin/velmora-locate", "include/velmora/kernel.h",
             "share/velmora/checksums.tsv",
             "share/man/man1/velmora.1", "share/man/man1/velmora-compare.1",
             "share/man/man1/velmora-locate.1", *manual_files())


def check_path_names(deb, root, name, version, failures, launcher=()):
    """The names a user types after dpkg -i, under the unpacked root."""
    profile = name[len("velmora-"):]
    prefix = f"/opt/{name}"
    for program in PROGRAMS:
        target = resolve(root, f"/usr/bin/{program}-{profile}")
        if target != root / prefix[1:] / "bin" / program:
            failures.append(f"deb: /usr/bin/{program}-{profile} leads to {target}, not {prefix}/bin/{program}")
        page = resolve(root, f"/usr/share/man/man1/{program}-{profile}.1")
        if page != root / prefix[1:] / "share/man/man1" / f"{program}.1" or not page.is_file():
            failures.append(f"deb: the man page of {program}-{profile} leads to {page}, not {program}.1 under {prefix}")
    check_version(resolve(root, f"/usr/bin/velmora-compare-{profile}"), "velmora-compare", name, version, failures,
                  "deb, profile-named link", launcher)

    control = root.parent / "control"
    subprocess.run(["dpkg-deb", "-e", str(deb), str(control)], check=True)
    for folder in ("etc/alternatives", "var/lib/dpkg/alternatives"):
        (root / folder).mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, DPKG_ROOT=str(root))
    done = subprocess.run(["sh", str(control / "postinst"), "configure"], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        failures.append(f"deb: postinst configure: status {done.returncode}: {done.stdout}")
        return
    plain = {f"/usr/bin/{p}": f"{prefix}/bin/{p}" for p in PROGRAMS}
    plain.update({f"/usr/share/man/man1/{p}.1": f"{prefix}/share/man/man1/{p}.1" for p in PROGRAMS})
    for link, expected in plain.items():
        target = resolve(root, link)
        if target != root / expected[1:] or not target.is_file():
            failures.append(f"deb: after postinst {link} leads to {target}, not {expected}")
    check_version(resolve(root, "/usr/bin/velmora-locate"), "velmora-locate", name, version, failures, "deb, plain name",
                  launcher)
    done = subprocess.run(["sh", str(control / "prerm"), "remove"], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    left = [link for link in plain if os.path.lexists(root / link[1:])]
    if done.returncode != 0 or left:
        failures.append(f"deb: prerm remove: status {done.returncode}, {done.stdout}; still there: {left}")
    print(f"deb: {sorted(plain)} given by postinst and taken back by prerm")


# A user's kind, built against the installed header alone: the identity over
# the first 16 inputs of [1, 2), whose checksum is MD5 over the inputs.
USER_KIND = b"""#include <velmora/kernel.h>
static float same(float x) { return x; }
VELMORA_KIND_F32(same, "0x3F800000..0x3F80000F", "1", "the input itself");
"""


def check_kernel_header(prefix, failures, where):
    """include/velmora/kernel.h from the installed place: a file that
    includes it builds warning-free as pedantic C99, and the installed
    velmora-locate walks what it built."""
    with checks.scratch() as scratch:
        source = pathlib.Path(scratch) / "same.c"
        source.write_bytes(USER_KIND)
        kind = pathlib.Path(scratch) / "same"
        command = ["cc", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-I", str(prefix / "include"),
                   str(source), "-o", str(kind)]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0 or done.stdout:
            failures.append(f"{where}: {' '.join(command)}: {done.stdout}")
            return
        done = subprocess.run([str(prefix / "bin" / "velmora-locate"), "sums", "--kind", f"same={kind}"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        inputs = b"".join(bits.to_bytes(4, "little") for bits in range(0x3F800000, 0x3F800010))
        want = f"md5 checksum = {hashlib.md5(inputs).hexdigest().upper()}"
        if done.returncode != 0 or want not in done.stdout:
            failures.append(f"{where}: sums --kind of a kind built on the installed header: status "
                            f"{done.returncode}, {done.stderr.strip()}, not {want!r} in:\n{done.stdout}")
    print(f"{where}: a kind built on the installed include/velmora/kernel.h walked")


def case_deb(args, failures):
    tree = pathlib.Path(args.tree)
    build_package(args.cmake, tree)
    deb = only(tree.glob(f"{args.name}_*.deb"), f"{args.name} .deb")
    with checks.scratch() as scratch:
        root = pathlib.Path(scratch) / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        prefix = root / "opt" / args.name
        expected = set(INSTALLED)
        present = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file()}
        if not expected <= present:
            failures.append(f"deb: {sorted(expected - present)} missing under /opt/{args.name}")
            return
        version = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout.strip()
        check_manual_links(prefix / "share" / "doc" / "velmora", failures, "deb")
        check_path_names(deb, root, args.name, version, failures)
        for program in ("velmora-compare", "velmora-locate"):
            check_version(prefix / "bin" / program, program, args.name, version, failures, "deb")
        check_compare(prefix / "bin" / "velmora-compare", args.saved, failures, "deb")
        check_kernel_header(prefix, failures, "deb")
        # A copied install keeps finding its reference file.
        copy = pathlib.Path(scratch) / "elsewhere" / "velmora"
        shutil.copytree(prefix, copy, symlinks=True)
        shutil.rmtree(prefix)
        check_compare(copy / "bin" / "velmora-compare", args.saved, failures, "copied deb install")
        check_version(copy / "bin" / "velmora-locate", "velmora-locate", args.name, version, failures, "copied deb install")
        lines = banner_of(copy / "bin" / "velmora")
        notice = f"Arithmetic follows the {args.release} {args.target} reference build"
        if len(lines) < 3 or not lines[1].startswith("Velmora, built using ") or lines[2] != notice:
            failures.append(f"deb: the installed velmora's banner is {lines!r}")
        print(f"deb {deb.name}: {len(present)} files; banner {lines[1:3]!r}")


def case_tar(args, failures):
    # Made by the same package target as the .deb (case_deb built it).
    archive = only(pathlib.Path(args.tree).glob(f"{args.name}-linux.tar.gz"), f"{args.name} .tar.gz")
    with tarfile.open(archive) as t:
        files = sorted(m.name for m in t.getmembers() if m.isfile())
    expected = sorted(f"{args.name}-linux/{p}" for p in INSTALLED)
    if files != expected:
        failures.append(f"tar {archive.name}: {files} instead of {expected}")
    print(f"tar {archive.name}: {files}")


def case_install(args, failures):
    with checks.scratch() as scratch:
        done = subprocess.run([args.cmake, "--install", args.tree, "--prefix", scratch],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            failures.append(f"cmake --install: {done.stdout[-2000:]}")
            return
        prefix = pathlib.Path(scratch)
        for path in INSTALLED:
            if not (prefix / path).is_file():
                failures.append(f"cmake --install: no {path}")
        check_compare(prefix / "bin" / "velmora-compare", args.saved, failures, "cmake --install")
        print("cmake --install: bin/, share/velmora/, share/doc/velmora/")


def is_aarch64_elf(path):
    """A 64-bit little-endian ELF for e_machine 183 (AArch64)."""
    head = path.read_bytes()[:20]
    return head[:6] == b"\x7fELF\x02\x01" and head[18:20] == b"\xb7\x00"


def case_arm64(args, failures):
    """The aarch64 tree's .deb and .tar.gz: arm64 packages whose programs are
    aarch64 code, unpacked into a root as dpkg-deb -x lays it out, and run
    there under qemu-user."""
    tree = pathlib.Path(args.arm64_tree)
    build_package(args.cmake, tree)
    name = args.arm64_name
    deb = only(tree.glob(f"{name}_*_arm64.deb"), f"{name} arm64 .deb")
    architecture = subprocess.run(["dpkg-deb", "-f", str(deb), "Architecture"], stdout=subprocess.PIPE, text=True,
                                  check=True).stdout.strip()
    if architecture != "arm64":
        failures.append(f"arm64 deb: Architecture {architecture!r}")
    version = subprocess.run(["dpkg-deb", "-f", str(deb), "Version"], stdout=subprocess.PIPE, text=True,
                             check=True).stdout.strip()
    with checks.scratch() as scratch:
        root = pathlib.Path(scratch) / "root"
        subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
        prefix = root / "opt" / name
        present = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file()}
        if present != set(INSTALLED):
            failures.append(f"arm64 deb: {sorted(present ^ set(INSTALLED))} differ from the x86 packages' files")
            return
        for program in PROGRAMS:
            if not is_aarch64_elf(prefix / "bin" / program):
                failures.append(f"arm64 deb: bin/{program} is not an aarch64 program")
        check_path_names(deb, root, name, version, failures, args.emulator)
        for program in ("velmora-compare", "velmora-locate"):
            check_version(prefix / "bin" / program, program, name, version, failures, "arm64 deb", args.emulator)
        check_compare(prefix / "bin" / "velmora-compare", args.arm64_saved, failures, "arm64 deb", args.emulator)
        lines = banner_of(prefix / "bin" / "velmora", args.emulator)
        notice = "Arithmetic follows the 3.2.2 aarch64 reference build"
        if len(lines) < 3 or not lines[1].endswith(" for Linux aarch64") or lines[2] != notice:
            failures.append(f"arm64 deb: the installed velmora's banner is {lines!r}")
        print(f"arm64 deb {deb.name}: {len(present)} files; banner {lines[1:3]!r}")
    archive = only(tree.glob(f"{name}-linux.tar.gz"), f"{name} .tar.gz")
    with tarfile.open(archive) as t:
        files = sorted(m.name for m in t.getmembers() if m.isfile())
    expected = sorted(f"{name}-linux/{p}" for p in INSTALLED)
    if files != expected:
        failures.append(f"arm64 tar {archive.name}: {files} instead of {expected}")
    print(f"arm64 tar {archive.name}: {len(files)} files")


def case_zip(args, failures):
    tree = pathlib.Path(args.windows_tree)
    build_package(args.cmake, tree)
    archive = only(tree.glob(f"{args.windows_name}-windows.zip"), f"{args.windows_name} .zip")
    with zipfile.ZipFile(archive) as z:
        files = sorted(n for n in z.namelist() if not n.endswith("/"))
    top = f"{args.windows_name}-windows/"
    expected = sorted(top + p for p in [*args.windows_files, *manual_files()])
    if files != expected:
        failures.append(f"zip {archive.name}: {files} instead of {expected}")
    print(f"zip {archive.name}: {files}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--tree", required=True, help="a Linux build tree")
    parser.add_argument("--name", required=True, help="its package name, velmora-<release>-<target>")
    parser.add_argument("--release", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--saved", required=True, help="a saved output of a real run of that profile")
    parser.add_argument("--windows-tree", required=True)
    parser.add_argument("--windows-name", required=True)
    parser.add_argument("--windows-files", nargs="+", required=True,
                        help="what the zip must hold below its folder, besides the manual")
    parser.add_argument("--arm64-tree", help="the aarch64 build tree, whose packages are checked too")
    parser.add_argument("--arm64-name", default="velmora-3.2.2-aarch64")
    parser.add_argument("--arm64-saved", help="a saved output of a real run of the aarch64 velmora")
    parser.add_argument("--emulator", nargs="+", default=[], help="what runs the aarch64 programs")
    args = parser.parse_args()
    failures = []
    case_deb(args, failures)
    case_tar(args, failures)
    case_install(args, failures)
    case_zip(args, failures)
    if args.arm64_tree:
        case_arm64(args, failures)
    return checks.finish(failures)


if __name__ == "__main__":
    sys.exit(main())
