"""Reading through the package: the same text and boxes as the tool, from
paths, arrays of every layout and PIL images; options and errors."""

import gc
import threading

import numpy as np
import pytest
from PIL import Image

import jexocr
from conftest import example, page_words, tool, tool_words


@pytest.mark.parametrize("name", ["paragraph", "hello", "receipt"])
def test_reads_examples_exactly_as_the_tool(name):
    png = example(f"{name}.png")
    page = jexocr.read(png)
    assert page.text == tool("read", png)
    assert page_words(page) == tool_words(png)
    assert (page.width, page.height) == Image.open(png).size


def grey_of(png):
    return np.asarray(Image.open(png).convert("L"))


def embedded(grey):
    """The page inside a larger canvas: rows further apart than their width."""
    canvas = np.full((grey.shape[0] + 9, grey.shape[1] + 31), 255, np.uint8)
    canvas[4:4 + grey.shape[0], 7:7 + grey.shape[1]] = grey
    return canvas[4:4 + grey.shape[0], 7:7 + grey.shape[1]]


def upside_down_view(grey):
    """The page as a view with a negative row stride."""
    return np.ascontiguousarray(grey[::-1])[::-1]


def with_alpha(grey):
    rgba = np.empty(grey.shape + (4,), np.uint8)
    rgba[..., :3] = grey[..., None]
    rgba[..., 3] = 255
    return rgba


LAYOUTS = {
    "contiguous": lambda g: g,
    "rows apart": embedded,
    "negative stride": upside_down_view,
    "column order": np.asfortranarray,
    "every other column of a doubled page": lambda g: np.repeat(g, 2, axis=1)[:, ::2],
    "read-only": lambda g: np.frombuffer(g.tobytes(), np.uint8).reshape(g.shape),
    "rgb": lambda g: np.repeat(g[..., None], 3, axis=2),
    "rgba": with_alpha,
    "pil grey": lambda g: Image.fromarray(g),
    "pil rgb": lambda g: Image.fromarray(g).convert("RGB"),
    "pil palette": lambda g: Image.fromarray(g).convert("P"),
}


@pytest.mark.parametrize("layout", LAYOUTS)
def test_every_image_layout_reads_as_the_file(layout):
    png = example("paragraph.png")
    want = jexocr.read(png)
    grey = grey_of(png)
    image = LAYOUTS[layout](grey)
    got = jexocr.read(image)
    assert got.text == want.text
    assert page_words(got) == page_words(want)
    if isinstance(image, np.ndarray):
        assert np.array_equal(np.asarray(image)[..., 0] if image.ndim == 3 else image, grey)  # left as it was


def test_transparent_pixels_count_as_white():
    grey = grey_of(example("hello.png"))
    rgba = with_alpha(grey)
    rgba[..., :3] = 0          # every pixel black...
    rgba[..., 3] = 255 - grey  # ...as opaque as the page is dark
    assert jexocr.read(rgba).text == jexocr.read(grey).text


def test_concurrent_reads_of_one_reader_agree():
    reader = jexocr.Reader()
    pages = [grey_of(example(f"{n}.png")) for n in ("paragraph", "hello", "receipt")]
    want = [page_words(reader.read(p)) for p in pages]
    got = {}

    def work(t):
        got[t] = [page_words(reader.read(pages[(t + i) % 3])) for i in range(6)]

    threads = [threading.Thread(target=work, args=(t,)) for t in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for t, words in got.items():
        assert words == [want[(t + i) % 3] for i in range(6)]


def test_page_tree_holds_boxes_text_and_confidence():
    page = jexocr.read(example("paragraph.png"))
    assert [line.text for line in page.lines] == page.text.splitlines()
    assert [w.text for w in page.lines[0].words] == ["Template", "matching", "reads", "printed", "text"]
    assert [line.text for b in page.blocks for p in b.paragraphs for line in p.lines] == [l.text for l in page.lines]
    word = page.words[0]
    assert "".join(g.text for g in word.glyphs) == word.text
    for w in page.words:
        assert 0 <= w.confidence <= 100
        for g in w.glyphs:
            assert w.box.left <= g.box.left and g.box.right <= w.box.right
    del page  # the views keep the page alive
    gc.collect()
    assert word.text == "Template" and word.glyphs[0].text == "T"


def test_options_change_the_reading():
    inverse = example("receipt-inverse.png")
    inverted = jexocr.read(inverse, white_on_black=True)
    assert inverted.text == tool("read", "--white-on-black", inverse)
    assert inverted.text == jexocr.read(example("receipt.png")).text
    paragraph = example("paragraph.png")
    first = jexocr.read(paragraph).lines[0].box
    region = jexocr.read(paragraph, region=(0, 0, 396, first.bottom + 2))
    assert region.text == "Template matching reads printed text\n"
    assert jexocr.read(paragraph, region=first).text.strip() == "Template matching reads printed text"
    assert " " not in jexocr.read(paragraph, spaces="none").text
    assert set(jexocr.read(paragraph, chars="Tt").text) <= set("Tt \n")
    assert jexocr.read(paragraph, threshold=128).threshold == 128
    assert jexocr.read(paragraph, threshold="none").threshold is None
    assert jexocr.read(paragraph, scale=2).text != ""


@pytest.mark.parametrize("options, error", [
    ({"bogus": 1}, TypeError),
    ({"scale": 17}, ValueError),
    ({"scale": 0}, ValueError),
    ({"scale": "big"}, ValueError),
    ({"scale": 1.5}, TypeError),
    ({"threshold": 256}, ValueError),
    ({"threshold": "high"}, ValueError),
    ({"threshold": 0.5}, TypeError),
    ({"white_on_black": 1}, TypeError),
    ({"cut": "no"}, TypeError),
    ({"spaces": "some"}, ValueError),
    ({"chars": 5}, TypeError),
    ({"chars": "\u20ac"}, jexocr.Error),   # the built-in library holds no euro sign
    ({"region": (0, 0, 0, 5)}, ValueError),
    ({"region": (-1, 0, 5, 5)}, ValueError),
    ({"region": "top"}, TypeError),
    ({"region": (1, 2, 3)}, TypeError),
])
def test_bad_options_are_refused(options, error):
    with pytest.raises(error):
        jexocr.read(example("hello.png"), **options)


@pytest.mark.parametrize("image, error", [
    (5, TypeError),
    (np.zeros((4, 4), np.float32), TypeError),
    (np.zeros((4, 4, 2), np.uint8), TypeError),
    (np.zeros((2, 4, 4, 3), np.uint8), TypeError),
    (np.zeros((0, 4), np.uint8), ValueError),
])
def test_bad_images_are_refused(image, error):
    with pytest.raises(error):
        jexocr.read(image)


def test_file_errors_carry_our_message(tmp_path):
    missing = tmp_path / "missing.png"
    with pytest.raises(OSError, match="missing.png"):
        jexocr.read(missing)
    not_an_image = tmp_path / "notes.png"
    not_an_image.write_text("just text")
    with pytest.raises(jexocr.FileError, match="notes.png") as caught:
        jexocr.read(str(not_an_image))
    assert isinstance(caught.value, jexocr.Error) and isinstance(caught.value, OSError)
    with pytest.raises(jexocr.FileError, match="not a glyph library"):
        jexocr.Library.load(example("hello.png"))
