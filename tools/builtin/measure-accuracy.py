#!/usr/bin/env python3
"""Character accuracy and time per page of jexocr on pages it draws itself.

For each font and pixel size: draws the sample pages with `jexocr render`
(on whole pixels and shifted half a pixel, as other renderers place glyphs),
reads them with the built-in library and with a library trained for that
font and size (`jexocr font`), at scale 1 and 2, and prints a Markdown table.

    tools/builtin/measure-accuracy.py build/tools/jexocr
    tools/builtin/measure-accuracy.py build/tools/jexocr --fonts "DejaVu Sans" \
        --sizes 16,32 --scales 1 --read-args="--spaces engine" --no-time
    tools/builtin/measure-accuracy.py build/tools/jexocr --train-args=--pairs

Accuracy is 1 - edit distance / length of the text, once as read (spaces
included, from the rule --read-args selects, by default the tool's) and
once with all blanks removed from both sides (the glyphs alone). Time is
the wall time of one `jexocr read` process per page (start, decoding,
library load, reading), the median of three runs. A scale of 0 reads
with --scale auto and trains the library at scale 1.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

PAGES = [
    "The quick brown fox jumps over the lazy dog.\n"
    "Pack my box with five dozen liquor jugs!\n"
    "Sphinx of black quartz, judge my vow: 1234567890.\n"
    "How vexingly quick daft zebras jump (said Mr. Jock)?\n"
    "Email: info@example.com; price $42.50 + 7% tax = $45.48\n"
    "\"Quotes\" and 'apostrophes' [brackets] {braces} <tags>\n"
    "Illegal 1l1 O0O: 100 litres, 0.5 kg, #3 & #4 ~ 50/50\n",
    "Template matching reads text by comparing each glyph\n"
    "with trained patterns. Results vary with font, size and\n"
    "noise: at 12 pixels a stroke may be a single column wide.\n"
    "Version 1.4.0 (build 2026-12-22) - 98.6% of 3,512 chars;\n"
    "Contact <support@example.org>, or call +1 555 0199.\n",
]
FONTS = ["DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans"]
SIZES = [10, 12, 14, 16, 20, 24, 32]
SCALES = [1, 2]
SHIFTS = [0, 32]  # 64ths of a pixel


def distance(a, b):
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return prev[-1]


def accuracy(want, got):
    return max(0.0, 1 - distance(want, got) / len(want))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool")
    parser.add_argument("--fonts", default=",".join(FONTS), help="comma-separated font names")
    parser.add_argument("--sizes", default=",".join(map(str, SIZES)), help="comma-separated pixel sizes")
    parser.add_argument("--scales", default=",".join(map(str, SCALES)),
                        help="comma-separated read scales; 0 is --scale auto")
    parser.add_argument("--read-args", default="", help="more arguments of every read, e.g. \"--spaces engine\"")
    parser.add_argument("--train-args", default="", help="more arguments of every jexocr font, e.g. \"--pairs\"")
    parser.add_argument("--no-time", action="store_true", help="leave the time column empty (faster)")
    opts = parser.parse_args()
    tool = opts.tool
    fonts = [f.strip() for f in opts.fonts.split(",") if f.strip()]
    sizes = [int(v) for v in opts.sizes.split(",")]
    scales = [int(v) for v in opts.scales.split(",")]
    extra = shlex.split(opts.read_args)
    train_extra = shlex.split(opts.train_args)

    def run(args):
        r = subprocess.run([tool] + args, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit(f"jexocr {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    with tempfile.TemporaryDirectory() as tmp:
        print("| font | px | scale | built-in | built-in, glyphs | trained | trained, glyphs | ms/page (built-in, trained) |")
        print("|---|---|---|---|---|---|---|---|")
        for font in fonts:
            for size in sizes:
                images = []
                for n, text in enumerate(PAGES):
                    txt = os.path.join(tmp, f"page{n}.txt")
                    with open(txt, "w") as f:
                        f.write(text)
                    for shift in SHIFTS:
                        png = os.path.join(tmp, f"page{n}-{shift}.png")
                        run(["render", font, "--size", str(size), "--shift", str(shift), "--text-file", txt,
                             "-o", png])
                        images.append((png, text.rstrip("\n")))
                for scale in scales:
                    lib = os.path.join(tmp, "trained.jexocr")
                    run(["font", font, "--size", str(size), "--scale", str(max(scale, 1)), "-q", "-o", lib] + train_extra)
                    read_scale = str(scale) if scale > 0 else "auto"
                    cells = []
                    times = []
                    for library in ([], ["-l", lib]):
                        spaced, glyphs, ms = [], [], []
                        for png, text in images:
                            args = ["read", "--scale", read_scale] + library + extra
                            got = run(args + [png]).rstrip("\n")
                            spaced.append(accuracy(text, got))
                            # Spaces never change the glyphs read.
                            glyphs.append(accuracy("".join(text.split()), "".join(got.split())))
                            runs = []
                            for _ in range(0 if opts.no_time else 3):
                                t = time.perf_counter()
                                run(args + [png])
                                runs.append(time.perf_counter() - t)
                            if runs:
                                ms.append(statistics.median(runs) * 1000)
                        cells += [f"{100 * statistics.mean(spaced):.1f}%", f"{100 * statistics.mean(glyphs):.1f}%"]
                        times.append(f"{statistics.mean(ms):.0f}" if ms else "-")
                    print(f"| {font} | {size} | {read_scale} | " + " | ".join(cells) + f" | {', '.join(times)} |",
                          flush=True)


if __name__ == "__main__":
    main()
