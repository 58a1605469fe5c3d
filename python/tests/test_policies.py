"""The engine's own policies through encode() and decode(): hexadecimal
strings, their restoring, and the count of replaced characters."""

import pytest

import johap92conv

ENCODE_POLICIES = [
    # (text, keyword arguments, bytes, replaced)
    ("a\xe9b", {"unmappable": "replace"}, b"a?b", 1),
    ("a\xe9b", {"unmappable": "discard"}, b"ab", 1),
    ("a\xe9b", {"unmappable": "hex"}, b"aNI--E9NI--00b", 1),
    ("\U0001F600", {"unmappable": "hex"}, b"NI--3DNI--D8NI--00NI--DE", 1),
    ("\xe9\u20ac", {"unmappable": "discard"}, b"", 2),
    ("a\ud800b", {"illegal": "hex"}, b"aIL--00IL--D8b", 0),
    ("a\ud800b", {"illegal": "discard"}, b"ab", 0),
    ("a\ud800b", {"illegal": "replace"}, b"a?b", 0),
    ("a\ufeffb", {}, b"ab", 0),  # the engine drops byte-order marks
    ("IL--41", {"restore_hex": True}, b"A", 0),
    ("il--41", {"restore_hex": True}, b"il--41", 0),
    ("IIL--4f!", {"restore_hex": True}, b"I\x4f!", 0),
    ("NI--FFx", {"restore_hex": True}, b"\xffx", 0),
    ("x IL-", {"restore_hex": True}, b"x IL-", 0),  # held at the end, written as text
    ("가\xe9", {"errors": "replace"}, b"\x88\x61?", 1),
]


@pytest.mark.parametrize("text, kwargs, data, replaced", ENCODE_POLICIES)
def test_encode_policies(text, kwargs, data, replaced):
    assert johap92conv.encode(text, **kwargs, count=True) == (data, replaced)
    assert johap92conv.encode(text, **kwargs) == data


def test_policy_leaves_the_other_kind_to_the_handler():
    with pytest.raises(UnicodeEncodeError) as e:
        johap92conv.encode("\xe9\ud800", unmappable="hex")
    assert (e.value.start, e.value.end) == (1, 2)
    assert johap92conv.encode("\xe9\ud800", "xmlcharrefreplace", unmappable="hex") == (
        b"NI--E9NI--00&#55296;"
    )


def test_hex_strings_are_lossless_both_ways(sample_text, sample_bytes):
    text = sample_text + "é€\U0001F600 ü"
    data = johap92conv.encode(text, unmappable="hex")
    assert johap92conv.decode(data, restore_hex=True) == text
    broken = b"\xff" + sample_bytes + b"\x88\x20\xd9"
    shown = johap92conv.decode(broken, illegal="hex")
    assert shown.startswith("IL--FF") and shown.endswith("IL--88IL--20IL--D9")
    assert johap92conv.encode(shown, restore_hex=True) == broken


def test_decode_policies():
    assert johap92conv.decode(b"a\xffb", illegal="replace", count=True) == ("a?b", 0)
    assert johap92conv.decode(b"a\xffb\x88", illegal="discard") == "ab"
    assert johap92conv.decode(b"a\x88", illegal="hex") == "aIL--88"
    assert johap92conv.decode(b"NI--41NI--00x nI--42NI--42NI--00", restore_hex=True) == "Ax nI--42B"
    for odd in [b"NI--41", b"NI--41 NI--00", b"x\x88\x61NI--41IL--00NI--42"]:
        with pytest.raises(ValueError, match="whole UTF-16"):
            johap92conv.decode(odd, restore_hex=True)
    with pytest.raises(UnicodeDecodeError):
        johap92conv.decode(b"NI--41NI--00\xff", restore_hex=True)


@pytest.mark.parametrize("bad", [{"unmappable": "hexx"}, {"illegal": 3}, {"unmappable": "strict"}])
def test_unknown_policy_names(bad):
    with pytest.raises(ValueError):
        johap92conv.encode("x", **bad)
