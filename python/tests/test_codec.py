"""The codec as Python's codec machinery sees it: names, one-shot and
incremental conversion, streams and files."""

import codecs
import csv
import io

import pytest

import johap92conv


@pytest.mark.parametrize("name", ["johap92", "JOHAP92", "johap-92", "Johap_92", "JoHaP 92"])
def test_every_spelling_finds_the_codec(name):
    assert codecs.lookup(name).name == "johap92"


@pytest.mark.parametrize("name", ["johab", "johap", "johap9", "johap92x", "x-johap92", "cp1361"])
def test_other_names_are_not_ours(name):
    try:
        info = codecs.lookup(name)
    except LookupError:
        return
    assert info.name != "johap92"


def test_sample_both_ways(sample_text, sample_bytes):
    assert sample_text.encode("johap92") == sample_bytes
    assert sample_bytes.decode("johap92") == sample_text
    assert codecs.decode(bytearray(sample_bytes), "johap92") == sample_text
    assert codecs.decode(memoryview(sample_bytes), "johap92") == sample_text


@pytest.mark.parametrize(
    "text, data",
    [
        ("", b""),
        ("A", b"A"),
        ("\0", b"\0"),
        ("가", b"\x88\x61"),
        ("힣", b"\xd3\xbd"),
        ("漢", b"\xf7\xd3"),
        ("\uf700", b"\xd8\x31"),  # first of the user-defined area
        ("a가b", b"a\x88\x61b"),
    ],
)
def test_single_characters(text, data):
    assert text.encode("johap92") == data
    assert data.decode("johap92") == text


def test_codec_functions_report_lengths():
    info = codecs.lookup("johap92")
    assert info.encode("가나") == (b"\x88\x61\x90\x61", 2)
    assert info.decode(b"\x88\x61\x90\x61") == ("가나", 4)


def test_long_text_of_every_string_kind(sample_text):
    # Latin-1, UCS-2 and UCS-4 strings take different roads to the engine.
    for text in ["ascii " * 50000, "\xa1" + "x" * 70000, sample_text * 500]:
        assert text.encode("johap92").decode("johap92") == text
    wide = (sample_text + "\U0001F600") * 300
    assert wide.encode("johap92", "replace") == (sample_text.encode("johap92") + b"?") * 300


def test_incremental_decoder_at_every_split(sample_bytes, sample_text):
    for cut in range(len(sample_bytes) + 1):
        dec = codecs.getincrementaldecoder("johap92")()
        text = dec.decode(sample_bytes[:cut]) + dec.decode(sample_bytes[cut:], final=True)
        assert text == sample_text, cut


def test_incremental_decoder_byte_by_byte(sample_bytes, sample_text):
    assert "".join(codecs.iterdecode((bytes([b]) for b in sample_bytes), "johap92")) == sample_text


def test_held_lead_byte_waits_then_fails_at_the_end():
    dec = codecs.getincrementaldecoder("johap92")()
    assert dec.decode(b"a\x88") == "a"
    assert dec.getstate() == (b"\x88", 0)
    with pytest.raises(UnicodeDecodeError) as e:
        dec.decode(b"", final=True)
    assert (e.value.start, e.value.end, e.value.object) == (0, 1, b"\x88")
    dec.reset()
    assert dec.decode(b"\x61", final=True) == "a"


def test_cut_last_character_under_handlers():
    assert b"a\x88".decode("johap92", "replace") == "a\ufffd"
    assert b"a\x88".decode("johap92", "ignore") == "a"
    with pytest.raises(UnicodeDecodeError) as e:
        b"a\x88".decode("johap92")
    assert (e.value.start, e.value.end, e.value.reason) == (1, 2, "incomplete multibyte sequence")


def test_incremental_encoder(sample_text, sample_bytes):
    enc = codecs.getincrementalencoder("johap92")()
    parts = [enc.encode(sample_text[i : i + 7]) for i in range(0, len(sample_text), 7)]
    assert b"".join(parts) + enc.encode("", final=True) == sample_bytes


def test_incremental_encoder_follows_its_errors_attribute():
    enc = codecs.getincrementalencoder("johap92")("replace")
    assert isinstance(enc, codecs.IncrementalEncoder)
    assert enc.encode("가é") == b"\x88\x61?"
    enc.errors = "xmlcharrefreplace"
    assert enc.encode(input="é", final=True) == b"&#233;"
    del enc.errors  # as if never set: strict
    with pytest.raises(UnicodeEncodeError):
        enc.encode("é")
    enc.reset()
    assert enc.getstate() == 0


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((b"x",), {}, "must be str"),
        ((), {}, "missing"),
        (("a", True, 1), {}, "at most 2"),
        (("a",), {"bogus": 1}, "unexpected keyword"),
        (("a",), {"input": "b"}, "multiple values"),
        (("a", True), {"final": True}, "multiple values"),
    ],
)
def test_incremental_encoder_refuses_bad_calls(args, kwargs, message):
    enc = codecs.getincrementalencoder("johap92")()
    with pytest.raises(TypeError, match=message):
        enc.encode(*args, **kwargs)
    enc.errors = 5
    with pytest.raises(TypeError, match="errors must be str"):
        enc.encode("a")


def test_stream_reader_and_writer(sample_text, sample_bytes):
    raw = io.BytesIO()
    writer = codecs.getwriter("johap92")(raw)
    for line in sample_text.splitlines(keepends=True):
        writer.write(line)
    assert raw.getvalue() == sample_bytes
    reader = codecs.getreader("johap92")(io.BytesIO(sample_bytes))
    got = []
    while chunk := reader.read(5):
        got.append(chunk)
    assert "".join(got) == sample_text
    lines = codecs.getreader("johap92")(io.BytesIO(sample_bytes)).readlines()
    assert lines == sample_text.splitlines(keepends=True)


def test_stream_cut_inside_its_last_character():
    reader = codecs.getreader("johap92")
    with pytest.raises(UnicodeDecodeError):
        reader(io.BytesIO(b"ab\x88")).read()
    assert reader(io.BytesIO(b"ab\x88"), "replace").read() == "ab\ufffd"
    pieces = reader(io.BytesIO(b"ab\x88"), "replace")
    assert [pieces.read(1) for _ in range(4)] == ["a", "b", "\ufffd", ""]
    assert reader(io.BytesIO(b"ab\x88"), "replace").readlines() == ["ab\ufffd"]


def test_open_and_textiowrapper(tmp_path, sample_text, sample_bytes):
    path = tmp_path / "sample.txt"
    with open(path, "w", encoding="johap92", newline="") as f:
        f.write(sample_text)
    assert path.read_bytes() == sample_bytes
    with open(path, encoding="johap92", newline="") as f:
        assert f.read() == sample_text
    wrapper = io.TextIOWrapper(io.BufferedReader(io.BytesIO(sample_bytes), 7), "johap92", newline="")
    assert wrapper.read() == sample_text


def test_file_cut_inside_its_last_character():
    with pytest.raises(UnicodeDecodeError) as e:
        io.TextIOWrapper(io.BytesIO(b"ab\x88"), "johap92").read()
    assert (e.value.start, e.value.end) == (2, 3)
    assert io.TextIOWrapper(io.BytesIO(b"ab\x88"), "johap92", errors="replace").read() == "ab\ufffd"


def test_large_file_in_bounded_reads(tmp_path, sample_text, sample_bytes):
    path = tmp_path / "big.johap92"
    copies = 3000  # about 1 MB
    path.write_bytes(sample_bytes * copies)
    n = 0
    with open(path, encoding="johap92", newline="") as f:
        while chunk := f.read(8192):
            assert len(chunk) <= 8192
            n += len(chunk)
    assert n == len(sample_text) * copies


def test_csv_round_trip(tmp_path):
    rows = [["이름", "도시"], ["김철수", "서울"], ["漢字, 쉼표", '"따옴표"']]
    path = tmp_path / "rows.csv"
    with open(path, "w", encoding="johap92", newline="") as f:
        csv.writer(f).writerows(rows)
    with open(path, encoding="johap92", newline="") as f:
        assert list(csv.reader(f)) == rows


def test_pandas_reads_and_writes(tmp_path):
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"단어": ["가나", "한글", "漢字"], "수": [1, 2, 3]})
    path = tmp_path / "frame.csv"
    frame.to_csv(path, index=False, encoding="johap92")
    assert path.read_bytes().decode("johap92").startswith("단어,수")
    back = pandas.read_csv(path, encoding="johap92")
    assert back.equals(frame)


def test_help_reads_well():
    text = johap92conv.__doc__ + johap92conv.encode.__doc__ + johap92conv.decode.__doc__
    assert "johap92" in text and "restore_hex" in text
