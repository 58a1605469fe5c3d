#!/usr/bin/python3
"""Converts a folder of JOHAP92 text files to UTF-8 with a Dask cluster.

    examples/dask_archive.py SOURCE_DIR TARGET_DIR [--workers N]

Every file SOURCE_DIR/NAME.johap92 becomes TARGET_DIR/NAME.txt in UTF-8.
The workers decode with the johap92 codec: where the johap92conv package is
installed (wheel or Debian package), every new interpreter finds the codec
by itself, so the workers need no set-up. On a real cluster install the
package on every worker machine and pass the scheduler's address to Client
instead of starting a LocalCluster.
"""

import argparse
import pathlib

import dask.bag
from distributed import Client, LocalCluster


def convert_archive(source: pathlib.Path, target: pathlib.Path, client: Client) -> list:
    """Converts with the cluster `client` is connected to; the files written."""
    files = sorted(source.glob("*.johap92"))
    if not files:
        return []
    target.mkdir(parents=True, exist_ok=True)
    # One partition a file, in the order of `files`, named after it. The
    # lines come with their line ends, which the writer puts back itself.
    lines = dask.bag.read_text([str(f) for f in files], encoding="johap92").str.rstrip("\n")
    names = [f.stem for f in files]
    written = lines.to_textfiles(
        str(target / "*.txt"),
        name_function=lambda i: names[i],
        encoding="utf-8",
        last_endline=True,
        compute=False,
    )
    client.compute(written, sync=True)
    return [target / f"{name}.txt" for name in names]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("source", type=pathlib.Path)
    parser.add_argument("target", type=pathlib.Path)
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    with LocalCluster(
        n_workers=args.workers, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, Client(cluster) as client:
        for path in convert_archive(args.source, args.target, client):
            print(path)


if __name__ == "__main__":
    main()
