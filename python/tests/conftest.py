"""Fixtures shared by the package's tests: the sample text of examples/ in
UTF-8 and in JOHAP92."""

import pathlib

import pytest

import johap92conv  # noqa: F401  (registers the codec)

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


@pytest.fixture(scope="session")
def sample_text() -> str:
    return (EXAMPLES / "sample.txt").read_text(encoding="utf-8")


@pytest.fixture(scope="session")
def sample_bytes() -> bytes:
    return (EXAMPLES / "sample.johap92").read_bytes()
