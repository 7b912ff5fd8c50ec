#!/usr/bin/python3
"""What reading through Python costs against the C++ interface: a batch of
pages read one after another with one Reader and the built-in library, by
jexocr-batch-bench (C++) and by the package, the median of several runs.

    PYTHONPATH=BUILD/python /usr/bin/python3 python/bench/batch.py --build BUILD
"""

import argparse
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))
import jexocr  # noqa: E402
from pages import make_pages  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--pages", type=int, default=100)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    paths = make_pages(build / "python-bench-pages", args.pages)
    program = build / "python" / "jexocr-batch-bench"

    cpp = []
    for _ in range(args.runs):
        out = subprocess.run([str(program), *map(str, paths)], capture_output=True, text=True, check=True).stdout
        cpp.append(float(out.split()[-2]))

    reader = jexocr.Reader()
    reader.read(paths[0])  # the engines' first allocations, as the C++ run's first page has them too
    py = []
    for _ in range(args.runs):
        start = time.perf_counter()
        characters = sum(len(p.text) for path in paths for p in reader.read_pages(path))
        py.append(time.perf_counter() - start)

    arrays = [np.asarray(Image.open(p).convert("L")) for p in paths]
    arr = []
    for _ in range(args.runs):
        start = time.perf_counter()
        for a in arrays:
            reader.read(a).text
        arr.append(time.perf_counter() - start)

    c, p, a = statistics.median(cpp), statistics.median(py), statistics.median(arr)
    print(f"{len(paths)} pages, {characters} characters, median of {args.runs} runs")
    print(f"C++ Reader::ReadFile      {c:.4f} s  {1000 * c / len(paths):.2f} ms/page")
    print(f"Python Reader.read_pages  {p:.4f} s  {1000 * p / len(paths):.2f} ms/page  {100 * (p / c - 1):+.1f} %")
    print(f"Python Reader.read(array) {a:.4f} s  {1000 * a / len(paths):.2f} ms/page (pixels already decoded)")


if __name__ == "__main__":
    main()
