"""Errors as Python reports them: exact spans, every error handler, and
handlers registered by the program."""

import codecs
import os

import pytest

# (text, span of the first error, reason)
ENCODE_ERRORS = [
    ("a\xe9b", (1, 2), "character not in JOHAP92"),
    ("가€", (1, 2), "character not in JOHAP92"),
    ("가\U0001F600나", (1, 2), "character not in JOHAP92"),
    ("ab\ud800", (2, 3), "surrogates not allowed"),
    ("\udc80", (0, 1), "surrogates not allowed"),
    ("x\ufffe", (1, 2), "character not in JOHAP92"),
    ("가" * 40000 + "\xe9", (40000, 40001), "character not in JOHAP92"),
]


@pytest.mark.parametrize("text, span, reason", ENCODE_ERRORS)
def test_encode_error_span(text, span, reason):
    with pytest.raises(UnicodeEncodeError) as e:
        text.encode("johap92")
    assert (e.value.encoding, e.value.object) == ("johap92", text)
    assert (e.value.start, e.value.end, e.value.reason) == (*span, reason)


# (data, span as the JOHAP92 reader calls it illegal)
DECODE_ERRORS = [
    (b"a\xff", (1, 2)),  # a byte that starts nothing
    (b"\x80a", (0, 1)),
    (b"\x88\x20x", (0, 2)),  # lead byte with a trail outside its range: both
    (b"\xd9\x30", (0, 2)),
    (b"ok\x84\x41", (2, 4)),  # a code where no character stands
    (b"ab\x88", (2, 3)),  # cut by the end
    (b"\x88\x61" * 50000 + b"\xff", (100000, 100001)),
]


@pytest.mark.parametrize("data, span", DECODE_ERRORS)
def test_decode_error_span(data, span):
    with pytest.raises(UnicodeDecodeError) as e:
        data.decode("johap92")
    assert (e.value.encoding, e.value.object) == ("johap92", data)
    assert (e.value.start, e.value.end) == span


ENCODE_HANDLERS = [
    ("replace", b"a??\x88\x61?b"),
    ("ignore", b"a\x88\x61b"),
    ("backslashreplace", b"a\\xe9\\U0001f600\x88\x61\\ud800b"),
    ("xmlcharrefreplace", b"a&#233;&#128512;\x88\x61&#55296;b"),
    ("namereplace", b"a\\N{LATIN SMALL LETTER E WITH ACUTE}\\N{GRINNING FACE}\x88\x61\\ud800b"),
]


@pytest.mark.parametrize("errors, expected", ENCODE_HANDLERS)
def test_encode_handlers(errors, expected):
    assert "a\xe9\U0001F600가\ud800b".encode("johap92", errors) == expected


@pytest.mark.parametrize("errors", ["strict", "surrogateescape", "surrogatepass"])
def test_encode_handlers_that_refuse(errors):
    with pytest.raises(UnicodeEncodeError) as e:
        "a\xe9".encode("johap92", errors)
    assert (e.value.start, e.value.end) == (1, 2)


DECODE_HANDLERS = [
    ("replace", "a\ufffd\ufffd가\ufffd"),
    ("ignore", "a가"),
    ("backslashreplace", "a\\xff\\x88\\x20가\\x88"),
    ("surrogateescape", "a\udcff\udc88 가\udc88"),
]


@pytest.mark.parametrize("errors, expected", DECODE_HANDLERS)
def test_decode_handlers(errors, expected):
    assert b"a\xff\x88\x20\x88\x61\x88".decode("johap92", errors) == expected


def test_surrogatepass_means_nothing_here():
    with pytest.raises(UnicodeDecodeError):
        b"\xff".decode("johap92", "surrogatepass")


def test_surrogateescape_gives_back_the_bytes_that_are_no_character(sample_bytes):
    inputs = [bytes(range(256)), sample_bytes[:-1], b"\x88\x20\x84\x41\xd9", b"\xff" * 70000]
    for data in inputs:
        text = data.decode("johap92", "surrogateescape")
        assert text.encode("johap92", "surrogateescape") == data


def test_surrogateescape_on_random_bytes():
    data = os.urandom(50000)
    text = data.decode("johap92", "surrogateescape")
    again = text.encode("johap92", "surrogateescape")
    # The single jamo that JOHAP92 codes twice (in the Hangul area and in
    # the symbol rows) come back in the symbol rows; all else byte for byte.
    assert again.decode("johap92", "surrogateescape") == text
    assert len(again) == len(data)
    assert b"\x84\x42".decode("johap92").encode("johap92") == b"\xda\xa1"


def test_registered_handler_gets_the_standard_exception_and_resumes_where_it_says():
    seen = []

    def skip_two(exc):
        seen.append((type(exc), exc.start, exc.end))
        return ("<%d>" % exc.start, exc.end + 1)

    codecs.register_error("johap92-test-skip", skip_two)
    assert "a\xe9xb가".encode("johap92", "johap92-test-skip") == b"a<1>b\x88\x61"
    assert b"a\xffxb".decode("johap92", "johap92-test-skip") == "a<1>b"
    assert seen == [(UnicodeEncodeError, 1, 2), (UnicodeDecodeError, 1, 2)]


def test_handler_may_go_back_and_use_negative_positions():
    calls = []

    def once_back(exc):
        calls.append(exc.start)
        if len(calls) == 1:
            return ("[", exc.start - len(exc.object))  # negative: counted from the end
        return ("]", exc.end)

    codecs.register_error("johap92-test-back", once_back)
    assert "x\xe9".encode("johap92", "johap92-test-back") == b"x[]"
    assert calls == [1, 1]


def test_handler_replacement_bytes_and_non_ascii_text():
    codecs.register_error("johap92-test-bytes", lambda e: (b"\xd9\x31", e.end))
    codecs.register_error("johap92-test-hangul", lambda e: ("불", e.end))
    assert "\xe9".encode("johap92", "johap92-test-bytes") == b"\xd9\x31"
    assert "\xe9".encode("johap92", "johap92-test-hangul") == "불".encode("johap92")
    codecs.register_error("johap92-test-wide", lambda e: ("\U0001F600", e.end))
    assert b"a\xffb".decode("johap92", "johap92-test-wide") == "a\U0001F600b"


@pytest.mark.parametrize(
    "answer, error",
    [
        (None, TypeError),
        (("x",), TypeError),
        (("x", "1"), TypeError),
        (("x", 99), IndexError),
        ((b"x", 2), TypeError),  # bytes are no decoded text
    ],
)
def test_bad_handler_answers(answer, error):
    codecs.register_error("johap92-test-bad", lambda e: answer)
    with pytest.raises(error):
        b"a\xff".decode("johap92", "johap92-test-bad")


def test_handler_exception_propagates():
    def boom(exc):
        raise RuntimeError("from the handler")

    codecs.register_error("johap92-test-boom", boom)
    with pytest.raises(RuntimeError):
        "\xe9".encode("johap92", "johap92-test-boom")


def test_handler_that_encodes_again_inside():
    # The handler converts with the codec while a conversion is under way.
    def nested(exc):
        inner = "가".encode("johap92") + b"\xff".decode("johap92", "replace").encode("utf-8")
        return (inner, exc.end)

    codecs.register_error("johap92-test-nested", nested)
    text = "한" * 1000 + "\xe9" + "글" * 1000
    expected = "한".encode("johap92") * 1000 + b"\x88\x61\xef\xbf\xbd" + "글".encode("johap92") * 1000
    assert text.encode("johap92", "johap92-test-nested") == expected


def test_unknown_handler_is_a_lookup_error():
    with pytest.raises(LookupError):
        "\xe9".encode("johap92", "no-such-handler")
    assert "가".encode("johap92", "no-such-handler") == b"\x88\x61"


def test_many_errors_in_long_text():
    text = "가\xe9" * 100000
    assert text.encode("johap92", "xmlcharrefreplace") == b"\x88\x61&#233;" * 100000
    data = b"\x88\x61\xff" * 100000
    assert data.decode("johap92", "backslashreplace") == "가\\xff" * 100000


# Where characters JOHAP92 lacks sit in a long str: at each offset of the
# first blocks, on both sides of the stretches the encoder converts at once
# (32768 characters widened from Latin-1 or UCS-4 strs, 1 << 20 read in
# place), recurring every 40000 characters and then after a clean stretch.
LACKING_AT = sorted(
    set(range(18))
    | {32767, 32768, 32769, 65535, 65536, (1 << 20) - 1, 1 << 20, (1 << 20) + 1}
    | set(range(200000, 600000, 40000))
    | {1400000}
)


@pytest.mark.parametrize(
    "clean, lacking",
    [
        ("abc \xb0 \xb1 \xd7 ", ["\xe9"]),  # Latin-1
        (None, ["\xe9", "\u20ac"]),  # UCS-2, the sample text
        # UCS-4; U+2AC00 would read as U+AC00 if cut to 16 bits
        (None, ["\xe9", "\U0001F600", "\U0002AC00"]),
    ],
    ids=["latin-1", "ucs-2", "ucs-4"],
)
def test_characters_johap92_lacks_anywhere_in_long_text(sample_text, clean, lacking):
    base = (clean or sample_text) * (1500000 // len(clean or sample_text))
    pieces, expected, start = [], [], 0
    for i, at in enumerate(LACKING_AT):
        c = lacking[i % len(lacking)]
        pieces += [base[start:at], c]
        expected += [base[start:at].encode("johap92"), f"&#{ord(c)};".encode()]
        start = at + 1
    pieces.append(base[start:])
    expected.append(base[start:].encode("johap92"))
    text = "".join(pieces)
    assert text.encode("johap92", "xmlcharrefreplace") == b"".join(expected)
    with pytest.raises(UnicodeEncodeError) as e:
        text[1:].encode("johap92")
    assert (e.value.start, e.value.end) == (0, 1)
    with pytest.raises(UnicodeEncodeError) as e:
        text[LACKING_AT[-2] + 1 :].encode("johap92")
    assert e.value.start == LACKING_AT[-1] - LACKING_AT[-2] - 1
