"""jexocr.dask on a local cluster of two worker processes: every input comes
back in order, failures with their reason, each worker prepares its library
once."""

import pickle
import shutil

import pytest

import jexocr
from conftest import example, page_words

distributed = pytest.importorskip("distributed", reason="python3-distributed is not installed")
import jexocr.dask  # noqa: E402


@pytest.fixture(scope="module")
def client():
    try:
        cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                           dashboard_address=None, silence_logs=50)
    except Exception as e:  # no sockets, no processes: the machine cannot run a cluster
        pytest.skip(f"a local Dask cluster cannot start here: {type(e).__name__}: {e}")
    with cluster, distributed.Client(cluster) as c:
        yield c


def test_pages_pickle_whole():
    page = jexocr.read(example("paragraph.png"))
    again = pickle.loads(pickle.dumps(page))
    assert again.text == page.text and page_words(again) == page_words(page)
    assert (again.width, again.height, again.threshold) == (page.width, page.height, page.threshold)
    assert [g.error for w in again.words for g in w.glyphs] == [g.error for w in page.words for g in w.glyphs]


def test_every_input_comes_back_in_order_failures_with_their_reason(client, tmp_path):
    (tmp_path / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\n not really")
    names = ["paragraph", "hello", "receipt"] * 5
    images = [str(example(f"{n}.png")) for n in names]
    images.insert(4, str(tmp_path / "missing.png"))
    images.insert(9, str(tmp_path / "broken.png"))
    results = jexocr.dask.read(images, client=client, batch_size=3)
    assert [r.source for r in results] == images
    assert [r.index for r in results] == list(range(len(images)))
    for r in results:
        if "missing" in r.source or "broken" in r.source:
            assert not r.ok and r.page is None
            assert r.error.startswith(r.source), r.error
        else:
            assert r.ok, r.error
            assert page_words(r.page) == page_words(jexocr.read(r.source))
    # Two workers, one built-in library each, however many batches they read.
    loads = client.run(lambda: jexocr.dask._library_loads())
    assert len(loads) == 2 and all(n <= 1 for n in loads.values()) and sum(loads.values()) >= 1


def test_a_folder_and_a_trained_library_with_options(client, tmp_path):
    for n in ("hello", "paragraph", "receipt"):
        shutil.copy(example(f"{n}.png"), tmp_path / f"{n}.png")
    (tmp_path / "notes.txt").write_text("not an image")
    library = jexocr.Library.empty()
    library.train(example("hello.png"), "Hello, World!")
    results = jexocr.dask.read(tmp_path, client=client, library=library, spaces="none")
    assert [r.source for r in results] == [str(tmp_path / f"{n}.png") for n in ("hello", "paragraph", "receipt")]
    assert results[0].page.text == jexocr.read(example("hello.png"), library=library, spaces="none").text
    with pytest.raises(ValueError):
        jexocr.dask.read([str(example("hello.png"))], client=client, scale=99)
