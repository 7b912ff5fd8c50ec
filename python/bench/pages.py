"""Pages for the Python benchmarks, drawn by ImageMagick (not by jexocr's own
renderer) in the fonts the built-in library was trained on."""

import random
import subprocess
from pathlib import Path

WORDS = ("the of and to in is that for it as with was on be by this are from or have an they which one "
         "you were her all she there would their we him been has when who will more no if out so said what "
         "up its about into than them can only other new some could time these two may then do first any my "
         "now such like our over man me even most made after also did many before must through back years "
         "where much your way well down should because each just those people how too little state good very "
         "make world still own see men work long get here between both life being under never day same another "
         "know while last might us great old year off come since against go came right used take three").split()
FONTS = ("DejaVu-Sans-Mono", "DejaVu-Sans")
SIZES = (16, 20, 24)


def make_pages(folder, count):
    """count PNG pages in folder (kept between runs); their paths."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(11)
    paths = []
    for i in range(count):
        path = folder / f"page-{i:03d}.png"
        paths.append(path)
        if path.exists():
            continue
        lines = [" ".join(rng.choice(WORDS) for _ in range(rng.randint(6, 10))) for _ in range(12)]
        lines = [line.capitalize() + rng.choice(".,;:") for line in lines]
        font, size = FONTS[i % len(FONTS)], SIZES[(i // len(FONTS)) % len(SIZES)]
        subprocess.run(["convert", "-density", "72", "-background", "white", "-fill", "black", "-font", font,
                        "-pointsize", str(size), "label:" + "\n".join(lines), "-bordercolor", "white",
                        "-border", "20", "-colorspace", "Gray", "-depth", "8", str(path)], check=True)
    return paths
