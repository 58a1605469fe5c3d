"""johap92conv.detect: the host library's detector on Python data."""

import pytest

import johap92conv


@pytest.mark.parametrize(
    "codec, expected", [("johap92", "JOHAP92"), ("utf-8", "UTF-8"), ("utf-16-le", "UTF-16LE")]
)
def test_detect_names_the_set(sample_text, codec, expected):
    found = johap92conv.detect(sample_text.encode(codec))
    assert found.set == expected
    assert 0 <= found.confidence <= 100 and found.reason and found.examined > 0


def test_detect_takes_bytes_like_objects_only():
    assert johap92conv.detect(memoryview(b"abc")) == johap92conv.detect(bytearray(b"abc"))
    assert johap92conv.detect(b"").set == "ASCII"
    with pytest.raises(TypeError):
        johap92conv.detect("text")
