#!/usr/bin/env python3
"""Writes the seed corpora under corpus/: small glyph library files (valid,
truncated and hostile), reading-pass inputs laid out as read_pass.cpp
consumes them, and small images of the kinds the decoders take apart (BMP
RLE8, RLE4, bit fields and OS/2, PAM, TIFF with several pages and Deflate,
JPEG progressive and CMYK when ImageMagick's convert is there). Run from
anywhere; rerun after changing a layout."""
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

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


def ink(x, y):
    return ((x // 3) + (y // 2)) % 3 == 0


def bmp(width, height, bits, compression, body, palette=b"", info_size=40, masks=b""):
    if info_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, compression, len(body),
                           2835, 2835, len(palette) // 4, 0)
        info = (info + masks).ljust(max(info_size, len(info) + len(masks)), b"\0") if info_size > 40 \
            else info + masks
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset) + info + palette + body


def rle_rows(width, height, four):
    out = b""
    for y in reversed(range(height)):
        row = [1 if ink(x, y) else 0 for x in range(width)]
        x = 0
        while x < width:
            run = 1
            while x + run < width and row[x + run] == row[x] and run < 255:
                run += 1
            value = row[x] * 0x11 if four else row[x]
            out += bytes([run, value])
            x += run
        out += b"\0\0"
    return out + b"\0\1"


def tiff(pages, deflate=False):
    """Little-endian TIFF of 8-bit grey pages, one strip each."""
    out = bytearray(b"II*\0" + struct.pack("<I", 0))
    link = 4
    for width, height, seed in pages:
        pixels = bytes(0 if ink(x + seed, y) else 255 for y in range(height) for x in range(width))
        data = zlib.compress(pixels) if deflate else pixels
        strip = len(out)
        out += data
        if len(out) % 2:
            out += b"\0"
        entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 1, 8), (259, 3, 1, 8 if deflate else 1),
                   (262, 3, 1, 1), (273, 4, 1, strip), (277, 3, 1, 1), (278, 3, 1, height),
                   (279, 4, 1, len(data))]
        ifd = len(out)
        struct.pack_into("<I", out, link, ifd)
        out += struct.pack("<H", len(entries))
        for tag, kind, count, value in entries:
            out += struct.pack("<HHI", tag, kind, count) + struct.pack("<I" if kind == 4 else "<HH", *(
                (value,) if kind == 4 else (value, 0)))
        link = len(out)
        out += struct.pack("<I", 0)
    return bytes(out)


def image_seeds():
    w, h = 37, 23
    grey_palette = b"\xff\xff\xff\0" + b"\0\0\0\0"
    rows8 = b"".join(bytes(1 if ink(x, y) else 0 for x in range(w)).ljust((w + 3) // 4 * 4, b"\0")
                     for y in reversed(range(h)))
    rows565 = b"".join(b"".join(struct.pack("<H", 0x3800 if ink(x, y) else 0xFFFF) for x in range(w))
                       .ljust((w * 2 + 3) // 4 * 4, b"\0") for y in reversed(range(h)))
    rle8 = rle_rows(w, h, False)
    seeds = {
        "bmp-rle8": bmp(w, h, 8, 1, rle8, grey_palette),
        "bmp-rle8-cut": bmp(w, h, 8, 1, rle8, grey_palette)[:-len(rle8) // 2],
        "bmp-rle8-delta": bmp(w, h, 8, 1, b"\x04\x01\0\x02\x05\x03\x02\x01\0\0\0\1", grey_palette),
        "bmp-rle4": bmp(w, h, 4, 2, rle_rows(w, h, True), grey_palette + b"\0" * 56),
        "bmp-bitfields-565": bmp(w, h, 16, 3, rows565, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)),
        "bmp-v5-top-down": bmp(w, -h, 8, 0, rows8, grey_palette, info_size=124),
        "bmp-os2": bmp(w, h, 8, 0, rows8, b"\xff\xff\xff\0\0\0", info_size=12),
        "pam-rgb-alpha": b"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" + bytes(24),
        # Headers libnetpbm refused, leaking a byte each time, until they were
        # refused before it saw them.
        "pam-two-tuple-types": b"P7\nWIDTH 3\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE \nTUPLTYPE RGB_ALPHA\n"
                               b"ENDHDR\n" + bytes(12),
        "pam-long-tuple-type": b"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE " + bytes(300) + b"\n"
                               b"ENDHDR\n" + bytes(24),
        "pam-unknown-keyword": b"P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXXVAL 255\nENDHDR\n" + bytes(24),
        "tiff-three-pages": tiff([(w, h, 0), (20, 9, 1), (11, 30, 2)]),
        "tiff-deflate-two-pages": tiff([(w, h, 0), (16, 16, 3)], deflate=True),
    }
    convert = shutil.which("convert")
    if convert:
        with tempfile.TemporaryDirectory() as work:
            page = os.path.join(work, "page.pgm")
            with open(page, "wb") as f:
                f.write(b"P5\n%d %d\n255\n" % (w, h) + bytes(0 if ink(x, y) else 255
                                                               for y in range(h) for x in range(w)))
            for name, args in (("jpeg-progressive", ["-interlace", "JPEG", "-colorspace", "sRGB", "-type",
                                                     "TrueColor"]), ("jpeg-cmyk", ["-colorspace", "CMYK"])):
                out = os.path.join(work, name + ".jpg")
                subprocess.run([convert, page] + args + ["-quality", "90", "-strip", out], check=True)
                with open(out, "rb") as f:
                    seeds[name] = f.read()
    return seeds


def write(name, seeds):
    d = os.path.join(HERE, "corpus", name)
    os.makedirs(d, exist_ok=True)
    for key, data in seeds.items():
        with open(os.path.join(d, key), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("library_load", library_seeds())
    write("read_pass", read_pass_seeds())
    write("image_decode", image_seeds())
