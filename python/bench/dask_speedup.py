#!/usr/bin/python3
"""jexocr.dask on one machine: a batch of pages read by one worker process and
by several, each with one thread; the speed-up of the wall-clock times
(cluster start-up excluded, one warm-up batch first).

    PYTHONPATH=BUILD/python /usr/bin/python3 python/bench/dask_speedup.py --build BUILD
"""

import argparse
import sys
import time
from pathlib import Path

import distributed

sys.path.insert(0, str(Path(__file__).resolve().parent))
import jexocr.dask  # noqa: E402
from pages import make_pages  # noqa: E402


def timed(workers, images):
    with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=50) as cluster, \
            distributed.Client(cluster) as client:
        jexocr.dask.read(images[:4 * workers], client=client)  # every worker prepares its library
        start = time.perf_counter()
        results = jexocr.dask.read(images, client=client)
        seconds = time.perf_counter() - start
    assert len(results) == len(images) and all(r.ok for r in results)
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the CMake build folder")
    parser.add_argument("--pages", type=int, default=2000)
    parser.add_argument("--distinct", type=int, default=100, help="distinct pages, repeated to make the batch")
    parser.add_argument("--workers", type=int, default=8)
    args = parser.parse_args()
    distinct = [str(p) for p in make_pages(Path(args.build).resolve() / "python-bench-pages", args.distinct)]
    images = [distinct[i % len(distinct)] for i in range(args.pages)]
    one = timed(1, images)
    many = timed(args.workers, images)
    print(f"{len(images)} pages: 1 worker {one:.2f} s, {args.workers} workers {many:.2f} s, "
          f"speed-up {one / many:.2f}x")


if __name__ == "__main__":
    main()
