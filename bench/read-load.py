#!/usr/bin/env python3
"""Load test of jexocr read, run by hand (not by CTest): 2,000 pages under an
address-space limit (ulimit -v, 2 GiB by default) with -j from 1 to 1024. The
pages are paragraphs ImageMagick sets in Debian fonts; each run must give
exactly the text each page gives read alone, in input order, and never end
by a signal.

    bench/read-load.py BUILD/tools/jexocr [--pages 2000] [--limit-kib 2097152] [--jobs 1,2,...]
"""

import argparse
import os
import random
import resource
import shutil
import subprocess
import sys
import tempfile
import time

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at which but have an "
         "they you were her she there been one all we their has would when if so no will up out more can what said "
         "about other into some could them time these two may then first any like my now over such our man me even "
         "most made after also did many before must through back years where much your way well down should because "
         "each just those people how too little state good very make world still own see men work long get here "
         "between both life being under never day same another know while last might us great old year off come "
         "since against go came right used take three").split()
FONTS = ["DejaVu-Sans", "DejaVu-Sans-Mono", "DejaVu-Serif", "Liberation-Sans", "Liberation-Serif"]


def make_pages(folder, count, rng):
    """count distinct pages: a paragraph each, in one of the fonts, 12 to 24 points."""
    pages = []
    for i in range(count):
        words = [rng.choice(WORDS) for _ in range(rng.randint(40, 120))]
        text = " ".join(words).capitalize() + "."
        path = os.path.join(folder, "page%02d.png" % i)
        subprocess.run(["convert", "-background", "white", "-fill", "black", "-font", FONTS[i % len(FONTS)],
                        "-pointsize", str(rng.choice([12, 14, 16, 20, 24])), "-size", "1000x",
                        "caption:" + text, "-bordercolor", "white", "-border", "40", "-type", "Grayscale", path],
                       check=True)
        pages.append(path)
    return pages


def read(tool, args, limit_kib=None):
    def limit():
        if limit_kib:
            resource.setrlimit(resource.RLIMIT_AS, (limit_kib * 1024, limit_kib * 1024))
    start = time.monotonic()
    p = subprocess.Popen([tool, "read"] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit)
    out, err = p.communicate()
    return p.returncode, out, err.decode("utf-8", "replace"), time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool")
    parser.add_argument("--pages", type=int, default=2000)
    parser.add_argument("--distinct", type=int, default=25)
    parser.add_argument("--limit-kib", type=int, default=2097152)
    parser.add_argument("--jobs", default="1,2,4,8,16,32,64,128,256,512,1024")
    parser.add_argument("--seed", type=int, default=7)
    a = parser.parse_args()
    tool = os.path.abspath(a.tool)
    rng = random.Random(a.seed)
    folder = tempfile.mkdtemp(prefix="jexocr-load-")
    try:
        pages = make_pages(folder, a.distinct, rng)
        # What each page gives alone, without a limit.
        alone = {}
        for page in pages:
            status, out, err, _ = read(tool, ["-j", "1", page])
            if status != 0:
                sys.exit("%s does not read alone: %s" % (page, err))
            alone[page] = out
        order = [pages[rng.randrange(len(pages))] for _ in range(a.pages)]
        listing = os.path.join(folder, "list.txt")
        with open(listing, "w") as f:
            f.write("\n".join(order) + "\n")
        expected = b"\f".join(alone[p] for p in order)
        print("%d pages (%d distinct), ulimit -v %d KiB, %d cores" %
              (a.pages, len(pages), a.limit_kib, os.cpu_count()))
        print("| -j | exit | signal | output in order | seconds | pages/s | messages |")
        print("|---|---|---|---|---|---|---|")
        failed = False
        for jobs in [int(j) for j in a.jobs.split(",")]:
            status, out, err, seconds = read(tool, ["-j", str(jobs), "@" + listing], a.limit_kib)
            same = out == expected
            failed |= status != 0 or not same
            messages = "; ".join(line for line in err.splitlines() if line)[:160]
            print("| %d | %s | %s | %s | %.1f | %.0f | %s |" % (
                jobs, status if status >= 0 else "-", -status if status < 0 else "", "yes" if same else "NO",
                seconds, a.pages / seconds, messages))
            sys.stdout.flush()
        return 1 if failed else 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
