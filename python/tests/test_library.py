"""Glyph libraries through the package: built in, from a font, trained from
a sheet, saved and loaded back; and what they refuse."""

import numpy as np
import pytest
from PIL import Image

import jexocr
from conftest import example


def test_builtin_library_is_the_tools():
    builtin = jexocr.Library.builtin()
    assert builtin.is_builtin and builtin.glyph_count > 1000
    assert jexocr.read(example("paragraph.png"), library=builtin).text == jexocr.read(example("paragraph.png")).text


def test_a_font_library_reads_a_page_in_that_font():
    mono = jexocr.Library.from_font("DejaVu Sans Mono", 16, pairs=False)
    assert not mono.is_builtin and mono.name == "DejaVu Sans Mono"
    page = jexocr.read(example("paragraph.png"), library=mono)
    assert page.lines[0].text == "Template matching reads printed text"
    assert jexocr.Library.from_font("DejaVu Sans Mono", [16, 20], chars="ab", pairs=False).glyph_count > 0


@pytest.mark.parametrize("sheet", ["path", "array", "pil"])
def test_trained_library_saves_loads_and_reads(tmp_path, sheet):
    png = example("hello.png")
    image = {"path": png, "array": np.asarray(Image.open(png).convert("L")), "pil": Image.open(png)}[sheet]
    library = jexocr.Library.empty()
    report = library.train(image, "Hello, World!")
    assert report.words == 2 and report.added > 0 and report.skipped == []
    assert jexocr.read(png, library=library).text == "Hello, World!\n"
    saved = tmp_path / "hello.jexocr"
    library.save(saved)
    loaded = jexocr.Library.load(saved)
    assert loaded.to_bytes() == library.to_bytes() == saved.read_bytes()
    assert jexocr.Library.from_bytes(saved.read_bytes(), "again").glyph_count == library.glyph_count


def test_training_leaves_copies_and_readers_as_they_were():
    library = jexocr.Library.empty()
    reader = jexocr.Reader(library)
    before = library.to_bytes()
    library.train(example("hello.png"), "Hello, World!")
    assert reader.library.to_bytes() == before
    assert library.to_bytes() != before


@pytest.mark.parametrize("call, error", [
    (lambda: jexocr.Library.from_font("DejaVu Sans", []), ValueError),
    (lambda: jexocr.Library.from_font("DejaVu Sans", 16, shifts=0), ValueError),
    (lambda: jexocr.Library.from_font("DejaVu Sans", "16"), TypeError),
    (lambda: jexocr.Library.empty(2, 12), ValueError),
    (lambda: jexocr.Library.from_bytes(b"jexOCR", "short"), jexocr.FileError),
    (lambda: jexocr.Library.load("no such library.jexocr"), OSError),
    (lambda: jexocr.Reader("builtin"), TypeError),
])
def test_nonsense_is_refused(call, error):
    with pytest.raises(error):
        call()


def test_saving_where_nothing_can_be_written_raises(tmp_path):
    with pytest.raises(OSError, match="missing"):
        jexocr.Library.empty().save(tmp_path / "missing" / "x.jexocr")
