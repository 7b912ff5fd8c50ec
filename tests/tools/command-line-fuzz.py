#!/usr/bin/env python3
"""Fuzzes jexocr's command line: every option of every command, read from the
tool's own --help, alone with edge values (a generated table) and in random
combinations, each run in a scratch folder under a time limit. Run by hand,
best on a build with -DJEX_SANITIZE=ON; not run by CTest.

A finding is a run that ends by a signal or the time limit, a sanitizer
report, an exit status other than 0, 1 and 2, a usage error (2) that prints
on standard output, a failure without a "jexocr:" message, a file left that
no argument named (a temporary file, say).

    tests/tools/command-line-fuzz.py BUILD/tools/jexocr [--runs N] [--seed S] [--jobs J]
"""

import argparse
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

COMMANDS = [["read"], ["annotate"], ["train"], ["font"], ["render"], ["library", "info"], ["library", "show"],
            ["about"]]


def help_options(tool, words):
    """(names, type) for every option in the help of words."""
    out = subprocess.run([tool, *words, "--help"], capture_output=True, text=True, timeout=30).stdout
    options, section = [], None
    for line in out.splitlines():
        if re.fullmatch(r"[A-Z][A-Za-z]*:", line):
            section = line
            continue
        if section == "Options:" and line.startswith("  -"):
            left = re.split(r"  +", line[2:])[0].split(" ")
            names = left[0].split(",")
            kind = left[1] if len(left) > 1 else ""
            if "--help" not in names:
                options.append((names, kind))
    return options


def png(width, height, rows=None):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = rows if rows is not None else b"".join(b"\0" + bytes([255] * width) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def template_files(tool, folder):
    """The inputs the values point at, by name: a page of text and a library
    for it made by the tool itself, and files that are not what they claim."""
    files = {
        "blank.png": png(40, 20),
        "huge.png": png(8000, 8000, rows=b"\0" * 10),
        "empty.png": b"",
        "garbage.png": os.urandom(300),
        "text.txt": "LOT\nXEH\n".encode(),
        "bad-utf8.txt": b"\xff\xfe\xc3(\x80",
        "list.txt": b"page.png\nmissing.png\nblank.png\n\n",
        "selflist.txt": b"@selflist.txt\n",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    for args in (["render", "DejaVu Sans", "--size", "16", "--text", "LOT XEH\nTOXE", "-o", "page.png"],
                 ["font", "DejaVu Sans", "--size", "16", "--chars", "LOTXEH", "-q", "-o", "lib.jxl"]):
        subprocess.run([tool] + args, cwd=folder, check=True, capture_output=True, timeout=120)
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def make_files(folder, files):
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.mkdir(os.path.join(folder, "dir"))
    os.symlink("loop", os.path.join(folder, "loop"))


EDGE_INTS = ["0", "1", "-1", "16", "17", "255", "256", "1024", "1025", "65535", "2147483647", "2147483648",
             "-2147483649", "99999999999999999999", "1e3", "0x10", "", " 3", "3 ", "+2", "nan"]
EDGE_SIZES = ["0", "1", "1K", "4M", "256M", "16E", "18446744073709551615", "18446744073709551616", "1T", "2P",
              "1KB", "1KiB", "1Q", "K", "-1", ""]
EDGE_TEXTS = ["", "A", "LOT", "\n", " \n ", "é", "\u20ac" * 3, "\U0001F600", "x" * 5000, "\t", "--", "-",
              "@list.txt", "a,b,c", "\x01\x02"]
EDGE_FILES = ["page.png", "lib.jxl", "blank.png", "missing.png", "dir", "empty.png", "garbage.png", "huge.png", "text.txt", "-", "",
              "/dev/null", "loop", "@list.txt", "@selflist.txt", "@missing", "out/x.png", "page.png/x"]
EDGE_REGIONS = ["0,0,10,10", "10,10,0,0", "-1,0,5,5", "0,0,2147483647,2147483647", "1,2,3", "1,2,3,4,5", ",,,",
                "a,b,c,d", ""]


def values_for(kind):
    base = kind.split(":")[0].split("=")[0]
    if "|" in base or (base and base.islower()):
        choices = [v for v in base.split("|") if v.islower()]
        return choices + ["", "x", choices[0].upper() if choices else "X"] + EDGE_INTS[:6]
    if base in ("IMAGE", "LIBRARY", "FILE", "OUT", "OUT.png", "IMAGE.png", "FONTFILE"):
        return EDGE_FILES + ["out.txt", "out.png", "out.jxl"]
    if base == "SIZE":
        return EDGE_SIZES
    if base in ("N", "JOBS", "PX"):
        return EDGE_INTS
    if base == "L,T,R,B":
        return EDGE_REGIONS
    if base == "WxH":
        return ["8x12", "8X12", "2x2", "3x3", "256x256", "257x3", "0x0", "x", "8x", "x12", "-8x12", ""]
    if base == "PX[,PX...]":
        return ["12", "12,16", "", ",", "12,,16", "0", "9999", "-3", "12,x"]
    if base == "OFFSETS":
        return ["-16,0,16", "", ",", "256", "-256", "0", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"]
    return EDGE_TEXTS


def positionals(command):
    if command == ["read"]:
        return [[], ["page.png"], ["page.png", "page.png"], ["-"], ["-", "-"], ["@list.txt"], ["huge.png", "page.png"]]
    if command in (["annotate"], ["train"]):
        return [[], ["page.png"], ["-"], ["garbage.png"], ["huge.png"]]
    if command in (["font"], ["render"]):
        return [[], ["DejaVu Sans"], ["no such font"], ["text.txt"], [""]]
    if command[0] == "library":
        return [[], ["page.png"], ["text.txt"], ["missing.jxl"], ["-"]]
    return [[]]


# A command line of each command that does its work, to which the table adds
# one option at a time.
BASES = {
    ("read",): ["-l", "lib.jxl", "page.png"],
    ("annotate",): ["-l", "lib.jxl", "page.png", "-o", "out.png"],
    ("train",): ["page.png", "--text", "LOT XEH\nTOXE", "-o", "out.jxl"],
    ("font",): ["DejaVu Sans", "--size", "12", "--chars", "LOT", "-o", "out.jxl"],
    ("render",): ["DejaVu Sans", "--size", "12", "--text", "Hi", "-o", "out.png"],
    ("library", "info"): ["lib.jxl"],
    ("library", "show"): ["lib.jxl", "-o", "out.png"],
    ("about",): [],
}


def with_option(command, names, option):
    """The command's base line with option in place of any of names it holds."""
    base = list(BASES[tuple(command)])
    for i, word in enumerate(base):
        if word in names:
            del base[i:i + 2]
            break
    return command + base + option


def table(tool):
    """Every option of every command alone with each of its edge values, on
    a command line that otherwise works."""
    runs = []
    for command in COMMANDS:
        runs.append(command + BASES[tuple(command)])
        for names, kind in help_options(tool, command):
            for name in names:
                if not kind:
                    runs.append(with_option(command, names, [name]))
                    continue
                for value in values_for(kind):
                    runs.append(with_option(command, names, [name, value]))
                    if name.startswith("--"):
                        runs.append(with_option(command, names, [name + "=" + value]))
        for extra in positionals(command):
            runs.append(command + extra)
    return runs


def random_run(tool, rng, options):
    command = rng.choice(COMMANDS)
    args = list(command)
    chosen = options[tuple(command)]
    for _ in range(rng.randint(0, 6)):
        if not chosen or rng.random() < 0.08:
            args.append(rng.choice(["--", "-", "--bogus", "-x", "bogus", "--help", "-v", "@list.txt",
                                    "".join(chr(rng.randint(1, 0x2FF)) for _ in range(rng.randint(0, 8)))]))
            continue
        names, kind = rng.choice(chosen)
        name = rng.choice(names)
        if kind:
            value = rng.choice(values_for(kind))
            args += [name + "=" + value] if name.startswith("--") and rng.random() < 0.3 else [name, value]
        else:
            args.append(name)
    args += list(BASES[tuple(command)]) if rng.random() < 0.5 else rng.choice(positionals(command))
    if rng.random() < 0.1:
        rng.shuffle(args)
    return args


SANITIZER = re.compile(r"ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:")


def run_one(tool, folder, files, args, stdin_data):
    work = tempfile.mkdtemp(dir=folder)
    make_files(work, files)
    before = set(os.listdir(work))
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    try:
        p = subprocess.run([tool] + args, cwd=work, input=stdin_data, capture_output=True, timeout=60, env=env)
        status, out, err = p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        status, out, err = "timeout", b"", ""
    problems = []
    if status == "timeout":
        problems.append("time limit")
    elif status < 0:
        problems.append("signal %d" % -status)
    elif status not in (0, 1, 2):
        problems.append("exit %d" % status)
    if SANITIZER.search(err):
        problems.append("sanitizer")
    if status == 2 and out:
        problems.append("usage error with output")
    if status in (1, 2) and "jexocr: " not in err:
        problems.append("failure without a message")
    after = set(os.listdir(work))
    named = set(args) | {arg.split("=", 1)[-1] for arg in args}
    stray = [n for n in after - before if n not in named or ".jexocr-" in n]
    if stray:
        problems.append("stray files %s" % stray)
    shutil.rmtree(work, ignore_errors=True)
    return status, problems, err


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool")
    parser.add_argument("--runs", type=int, default=5000, help="random runs after the table")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=8)
    a = parser.parse_args()
    tool = os.path.abspath(a.tool)
    rng = random.Random(a.seed)
    options = {tuple(c): help_options(tool, c) for c in COMMANDS}
    runs = table(tool) + [random_run(tool, rng, options) for _ in range(a.runs)]
    folder = tempfile.mkdtemp(prefix="jexocr-cli-fuzz-")
    statuses, findings = {}, []
    try:
        template = tempfile.mkdtemp(dir=folder)
        files = template_files(tool, template)
        page = files["page.png"]
        with ThreadPoolExecutor(a.jobs) as pool:
            jobs = [pool.submit(run_one, tool, folder, files, args, page if i % 3 == 0 else b"")
                    for i, args in enumerate(runs)]
            for args, job in zip(runs, jobs):
                status, problems, err = job.result()
                statuses[status] = statuses.get(status, 0) + 1
                if problems:
                    findings.append((args, problems, err))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("runs: %d (table %d, random %d, seed %d)" % (len(runs), len(runs) - a.runs, a.runs, a.seed))
    print("exit statuses: " + ", ".join("%s: %d" % (k, v) for k, v in sorted(statuses.items(), key=str)))
    print("findings: %d" % len(findings))
    for args, problems, err in findings[:50]:
        print("  %s: %s\n    %s" % (problems, args, err.strip().replace("\n", "\n    ")[:2000]))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
