"""Shared helpers of the package's tests: example pages and the tool to compare with."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("JEX_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
EXAMPLES = SOURCE / "examples"
TOOL = os.environ.get("JEXOCR_TOOL")
# The package and the tool read with the one built-in library they both
# carry, not with a font set beside the tool or in the user's own folder.
os.environ["JEXOCR_FONT_PATH"] = ""


def example(name):
    return EXAMPLES / name


def tool(*args):
    """The tool's standard output for args; skips when the tool was not built."""
    if not TOOL:
        pytest.skip("JEXOCR_TOOL names no jexocr to compare with")
    done = subprocess.run([TOOL, *map(str, args)], capture_output=True, check=True)
    return done.stdout.decode()


def tool_words(*args):
    """The word rows of the tool's TSV: (left, top, width, height, text) each."""
    words = []
    for row in tool("read", "-f", "tsv", *args).splitlines()[1:]:
        f = row.split("\t")
        if f[0] == "5":
            words.append((int(f[6]), int(f[7]), int(f[8]), int(f[9]), f[11]))
    return words


def page_words(page):
    return [(*tuple(w.box), w.text) for w in page.words]
