"""Reading many images across the workers of a Dask cluster.

    from distributed import Client
    import jexocr.dask

    client = Client("scheduler:8786")          # or Client() for a local cluster
    for result in jexocr.dask.read("scans/", client=client):
        if result.ok:
            print(result.source, result.page.text)
        else:
            print(result.source, "failed:", result.error)

Every input gets one result, in input order; an image that cannot be read
is reported with its reason, never dropped. The workers read the files
themselves, so the paths must name the same files on every worker. Each
worker process prepares the library once and keeps it for later batches.
"""

import hashlib
import math
import os
import threading

import jexocr

__all__ = ["Result", "read", "images_in"]

# The file names a folder is read for, by extension.
IMAGE_SUFFIXES = (".png", ".pbm", ".pgm", ".ppm", ".pnm", ".pam", ".bmp", ".jpg", ".jpeg", ".tif", ".tiff")


class Result:
    """What became of one input: its pages, or why there are none."""

    __slots__ = ("index", "source", "pages", "error")

    def __init__(self, index, source, pages=(), error=None):
        self.index = index
        self.source = source
        self.pages = list(pages)
        self.error = error

    @property
    def ok(self):
        return self.error is None

    @property
    def page(self):
        """The first page (most files hold one); None when reading failed."""
        return self.pages[0] if self.pages else None

    def __reduce__(self):
        return (Result, (self.index, self.source, self.pages, self.error))

    def __repr__(self):
        state = f"{len(self.pages)} pages" if self.ok else f"error {self.error!r}"
        return f"Result({self.index}, {self.source!r}, {state})"


def images_in(folder):
    """The image files of a folder, sorted by name."""
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith(IMAGE_SUFFIXES))
    return [os.path.join(folder, n) for n in names]


# In each worker process: readers by library and options, made once.
_readers = {}
_readers_lock = threading.Lock()
_loads = 0


def _worker_reader(token, library, options):
    global _loads
    with _readers_lock:
        reader = _readers.get(token)
        if reader is None:
            if library is None:
                lib = jexocr.Library.builtin()
            elif isinstance(library, bytes):
                lib = jexocr.Library.from_bytes(library, "library")
            else:
                lib = jexocr.Library.load(library)
            reader = jexocr.Reader(lib, **options)
            _readers[token] = reader
            _loads += 1
        return reader


def _library_loads():
    """How many readers this process has prepared (for the tests)."""
    return _loads


def _read_batch(token, library, options, batch):
    reader = _worker_reader(token, library, options)
    results = []
    for index, source in batch:
        try:
            results.append(Result(index, source, reader.read_pages(source)))
        except Exception as e:  # every failure becomes the page's reason
            results.append(Result(index, source, error=_reason(e)))
    return results


def _reason(e):
    if isinstance(e, jexocr.Error):
        return str(e)
    return f"{type(e).__name__}: {e}"


def read(images, client=None, library=None, batch_size=None, **options):
    """Reads every image across the cluster's workers; a list of Results in input order.

    images: a folder (its image files, sorted by name), or a list of paths,
    numpy arrays or PIL images. client: a distributed.Client; by default the
    current one. library: None for the built-in library, a jexocr.Library
    (its bytes go to each worker once), or the path of a library file every
    worker can open. options: as jexocr.read takes them, checked here first.
    """
    if client is None:
        from distributed import get_client
        client = get_client()
    if isinstance(images, (str, bytes, os.PathLike)):
        images = images_in(images)
    images = list(images)
    # A bad option fails here, once, not on every worker.
    jexocr.Reader(library if isinstance(library, jexocr.Library) else None, **options)
    if isinstance(library, jexocr.Library):
        data = library.to_bytes()
        digest = hashlib.sha256(data).hexdigest()
        library_spec = client.scatter(data, broadcast=True)
    elif library is None:
        digest, library_spec = "builtin", None
    else:
        library_spec = os.fspath(library)
        digest = "file:" + library_spec
    token = (digest, tuple(sorted((k, type(v).__name__, repr(v)) for k, v in options.items())))
    if not images:
        return []
    if batch_size is None:
        threads = max(1, sum(client.nthreads().values()))
        batch_size = max(1, min(32, math.ceil(len(images) / (4 * threads))))
    numbered = list(enumerate(images))
    batches = [numbered[i:i + batch_size] for i in range(0, len(numbered), batch_size)]
    futures = [client.submit(_read_batch, token, library_spec, options, b, pure=False) for b in batches]
    results = []
    for batch, future in zip(batches, futures):
        try:
            results.extend(future.result())
        except Exception as e:  # a lost worker, a result that could not travel back
            results.extend(Result(i, s, error=_reason(e)) for i, s in batch)
    return results
