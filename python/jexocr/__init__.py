"""Reading machine-printed text by template matching: the jexOCR reading library.

    import jexocr
    page = jexocr.read("page.png")            # the built-in library
    print(page.text)
    for word in page.words:
        print(tuple(word.box), word.text, word.confidence)

An image is a path, a numpy array (2-D grey uint8, or 3-D RGB or RGBA
uint8) or a PIL image. Options mirror the reader's: white_on_black,
threshold ("library", "auto", "none" or a level 0-255), scale (None,
"auto" or 1-16), spaces ("auto", "engine", "none"), cut, chars and region
((left, top, width, height)). For many pages, make one Reader and call its
read from as many threads as you like: the GIL is released while reading.
"""

from ._jexocr import (  # noqa: F401
    Block,
    Box,
    Error,
    FileError,
    Glyph,
    Library,
    Line,
    OptionError,
    Page,
    Paragraph,
    TrainReport,
    Word,
)
from ._jexocr import Reader as _Reader

import threading

__all__ = [
    "Block", "Box", "Error", "FileError", "Glyph", "Library", "Line", "OptionError", "Page",
    "Paragraph", "Reader", "TrainReport", "Word", "read", "read_pages",
]

_builtin = None
_builtin_lock = threading.Lock()


def _library(library):
    global _builtin
    if library is not None:
        if not isinstance(library, Library):
            raise TypeError(f"library is a jexocr.Library, not {type(library).__name__}")
        return library
    with _builtin_lock:
        if _builtin is None:
            _builtin = Library.builtin()
        return _builtin


class Reader:
    """Reads images with one library (the built-in one by default) and one set of options."""

    def __init__(self, library=None, **options):
        self._reader = _Reader(_library(library), **options)
        self.options = dict(options)

    @property
    def library(self):
        return self._reader.library

    def read(self, image):
        """The page of a single-page image."""
        return self._reader.read(image)

    def read_pages(self, image):
        """Every page of an image (a multi-page file gives several)."""
        return self._reader.read_pages(image)


# Readers made for read() and read_pages(), by library and options, so that a
# loop of calls does not prepare the library again for every page.
_readers = {}
_readers_lock = threading.Lock()
_READERS_KEPT = 8


def _reader_for(library, options):
    try:
        # The type too: 1 == True, yet white_on_black=1 is refused.
        key = (library, tuple(sorted((k, type(v).__name__, v) for k, v in options.items())))
        hash(key)
    except TypeError:
        return Reader(library, **options)
    with _readers_lock:
        reader = _readers.get(key)
    if reader is None:
        reader = Reader(library, **options)
        with _readers_lock:
            if len(_readers) >= _READERS_KEPT:
                _readers.pop(next(iter(_readers)))
            _readers[key] = reader
    return reader


def read(image, library=None, **options):
    """Reads one image into a Page (see the module's help for images and options)."""
    return _reader_for(library, options).read(image)


def read_pages(image, library=None, **options):
    """Reads every page of an image into a list of Pages."""
    return _reader_for(library, options).read_pages(image)
