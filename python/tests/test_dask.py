"""The Dask example on a cluster of 4 worker processes, against one process.

The workers are new interpreters that find the codec through the .pth file
alone, as they would where the package is installed."""

import importlib.util
import os
import pathlib
import sys

import pytest

import johap92conv

pytest.importorskip("dask.bag")
distributed = pytest.importorskip("distributed")

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
BUILD_PYTHON = pathlib.Path(johap92conv.__file__).resolve().parents[1]


def load_example():
    found = importlib.util.spec_from_file_location("dask_archive", EXAMPLES / "dask_archive.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


@pytest.fixture
def workers_see_the_build(tmp_path, monkeypatch):
    # The build folder as a site folder of every new interpreter, as an
    # installation makes it: its .pth file registers the codec.
    site_dir = tmp_path / "site"
    site_dir.mkdir()
    (site_dir / "sitecustomize.py").write_text(
        f"import site\nsite.addsitedir({str(BUILD_PYTHON)!r})\n"
    )
    path = [str(site_dir)] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(path))


def make_archive(folder: pathlib.Path, sample_text: str) -> None:
    folder.mkdir()
    for i in range(12):
        lines = [f"{i}-{n}: {line}" for n, line in enumerate(sample_text.splitlines() * (i + 1))]
        (folder / f"part{i:02}.johap92").write_bytes("\n".join(lines).encode("johap92") + b"\n")
    (folder / "rows.csv.johap92").write_bytes("단어,수\n가나,1\n漢字,2\n".encode("johap92"))


def test_four_workers_convert_as_one_process(tmp_path, sample_text, workers_see_the_build):
    example = load_example()
    source = tmp_path / "archive"
    make_archive(source, sample_text)
    with distributed.LocalCluster(
        n_workers=4,
        threads_per_worker=1,
        processes=True,
        dashboard_address=None,
        host="127.0.0.1",
    ) as cluster, distributed.Client(cluster) as client:
        written = example.convert_archive(source, tmp_path / "utf8", client)
        modules = client.run(lambda: "johap92conv" in sys.modules)
        frame = None
        if importlib.util.find_spec("pandas"):
            import dask.dataframe

            frame = dask.dataframe.read_csv(str(source / "rows.csv.johap92"), encoding="johap92")
            frame = client.compute(frame, sync=True)
    assert len(modules) == 4 and all(modules.values())
    assert len(written) == 13
    for path in written:
        one_process = (source / (path.stem + ".johap92")).read_text(encoding="johap92")
        assert path.read_text(encoding="utf-8") == one_process
    if frame is not None:
        assert list(frame["단어"]) == ["가나", "漢字"]
