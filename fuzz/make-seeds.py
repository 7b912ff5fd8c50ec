#!/usr/bin/env python3
"""Writes the seed corpora under corpus/: small glyph library files (valid,
truncated and hostile) and reading-pass inputs laid out as read_pass.cpp
consumes them. Run from anywhere; rerun after changing either layout."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def header(count, height=8, width=6, method=1, colour=0, version=101, level=128):
    return (b"jexOCR" + struct.pack("<H", version) + bytes([method])
            + struct.pack("<HH", height, width) + bytes([colour, 1, 1])
            + struct.pack("<HHHHH", 3, 3, 17, 15, 0) + bytes([1, 0])
            + struct.pack("<HHi", level, level, count))


def entry(ident, pattern, height=8, width=6, size=None, aspect=1.5):
    size = len(pattern) if size is None else size
    return (struct.pack("<HHHHI", ord(ident), 0, height, width, size)
            + struct.pack("<HHHHI", 0, 0, 0, 0, 0) + struct.pack("<f", aspect) + pattern)


def pattern(seed, cells=48, size=48):
    cells_bytes = bytes((seed * 7 + i * (seed | 1)) % 3 for i in range(cells))
    return cells_bytes + bytes([2]) * (size - cells)


def library_seeds():
    two = header(2) + entry("A", pattern(1)) + entry("B", pattern(2))
    seeds = {
        "empty-library": header(0),
        "two-glyphs": two,
        "truncated-in-entry": two[:36 + 28 + 20],
        "truncated-in-header": two[:21],
        "size-zero-entry": header(2) + entry("A", b"", size=0) + entry("B", pattern(3)),
        "count-max": header(0x7FFFFFFF) + entry("A", pattern(4)),
        "count-negative": header(-5) + entry("A", pattern(4)),
        "size-huge": header(1) + entry("A", pattern(5), size=0xFFFFFFFF),
        "size-beyond-input": header(1) + entry("A", pattern(5), size=4096),
        "side-65535": header(1, 65535, 65535) + entry("A", pattern(6)),
        "pattern-bytes-out-of-range": header(1) + entry("A", bytes(range(200, 248))),
        "odd-size-all-pixels": header(2, 5, 5, method=0) + entry("A", pattern(7, 25, 25), 5, 5)
        + entry("B", pattern(8, 25, 27), 5, 5),
        "nan-aspect": header(1) + entry("A", pattern(9), aspect=float("nan")),
        "version-99": header(1, version=99) + entry("A", pattern(1)),
        "white-on-black-big": header(1, 20, 17, colour=1)
        + entry("A", pattern(10, 340, 344), 20, 17),
    }
    return seeds


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def read_pass(w, h, boxes, glyph_h=8, glyph_w=6, method=1, cut=1, aspect=1, spaces=0,
              threshold=0, region=None, library=0, library_bytes=b"", tail=b""):
    out = bytes([w - 1, h - 1, 0, 2, 0, 255, len(boxes)])
    for x, y, bw, bh in boxes:
        out += bytes([x, y, bw - 1, bh - 1])
    out += bytes([glyph_h, glyph_w, method, cut, aspect, spaces, 0, 3, 3, 0])
    out += bytes([threshold])
    if threshold:
        out += u16(128)
    if region is None:
        out += b"\x00"
    else:
        out += b"\x01" + b"".join(u16(v) for v in region)
    out += bytes([library])
    if library:
        out += u16(len(library_bytes)) + library_bytes
    if library != 1:
        out += bytes([0] * 12)  # glyph groups of the trained glyphs
    out += b"\x00\x00\x01" + tail  # keep the pattern size, no resize, walk from the start
    return out


def glyph_row(x0, y0, widths, gap=2, height=7):
    boxes, x = [], x0
    for i, gw in enumerate(widths):
        boxes.append((x, y0 + (i % 2), gw, height - (i % 3)))
        x += gw + gap
    return boxes


def read_pass_seeds():
    line1 = glyph_row(2, 2, [3, 4, 5, 3, 6, 4])
    line2 = glyph_row(4, 14, [5, 3, 4, 4, 3], gap=4)
    joined = [(2, 2, 14, 2), (2, 2, 2, 8), (8, 2, 2, 8), (14, 2, 2, 8)]
    rects = b"".join(u16(v) for v in (-5, -5, 200, 200)) + b"\x00" \
        + b"".join(u16(v) for v in (3, 2, 9, 9)) + b"\x03" \
        + b"".join(u16(v) for v in (0, 0, 0, 0)) + b"\x04"
    lib = library_seeds()["two-glyphs"]
    return {
        "two-lines": read_pass(60, 26, line1 + line2),
        "two-lines-all-pixels": read_pass(60, 26, line1 + line2, method=0, aspect=0),
        "spaces-and-otsu": read_pass(80, 26, line1 + line2, spaces=1, threshold=2),
        "joined-glyphs-cut": read_pass(20, 12, joined),
        "region-partial": read_pass(60, 26, line1 + line2, region=(10, 0, 40, 12)),
        "region-outside": read_pass(60, 26, line1, region=(-100, 500, 700, -3)),
        "loaded-and-trained": read_pass(60, 26, line1 + line2, library=2, library_bytes=lib),
        "loaded-only": read_pass(60, 26, line1, library=1, library_bytes=lib),
        "pattern-3x3": read_pass(60, 26, line1, glyph_h=3, glyph_w=3),
        "pattern-64x64": read_pass(60, 26, line1, glyph_h=64, glyph_w=64),
        "ink-on-borders": read_pass(30, 10, [(0, 0, 30, 1), (0, 0, 1, 10), (29, 0, 1, 10), (0, 9, 30, 1)]),
        "one-pixel": bytes([0, 0, 0, 0, 0]),
        "one-colour": read_pass(40, 20, [(0, 0, 40, 20)]),
        "host-rects": read_pass(60, 26, line1 + line2, tail=rects),
    }


def write(name, seeds):
    d = os.path.join(HERE, "corpus", name)
    os.makedirs(d, exist_ok=True)
    for key, data in seeds.items():
        with open(os.path.join(d, key), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("library_load", library_seeds())
    write("read_pass", read_pass_seeds())
