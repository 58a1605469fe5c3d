"""What an installed package gives a new interpreter: the .pth file's lazy
search function, and the codec used from several threads at once."""

import codecs
import concurrent.futures
import pathlib
import subprocess
import sys

import johap92conv

BUILD_PYTHON = pathlib.Path(johap92conv.__file__).resolve().parents[1]


def run_in_site(code: str) -> str:
    # The build folder as a site folder, as an installation makes it: its
    # .pth file is read at start-up.
    script = f"import site; site.addsitedir({str(BUILD_PYTHON)!r})\n" + code
    done = subprocess.run(
        [sys.executable, "-S", "-c", script], capture_output=True, text=True, check=True
    )
    return done.stdout


def test_pth_resolves_the_codec_without_an_import():
    out = run_in_site(
        "import sys, codecs\n"
        "print('johap92conv' in sys.modules)\n"
        "print(codecs.lookup('JOHAP92').name, 'johap92conv' in sys.modules)\n"
        "print(b'\\x88\\x61'.decode('johap-92'))\n"
    )
    assert out.split("\n")[:3] == ["False", "johap92 True", "가"]


def test_pth_leaves_other_names_alone():
    out = run_in_site(
        "import sys, codecs\n"
        "print(codecs.lookup('utf-8').name, codecs.lookup('johab').name)\n"
        "print('johap92conv' in sys.modules)\n"
    )
    assert out.split() == ["utf-8", "johab", "False"]


def test_short_calls_open_no_conversion(sample_text):
    from johap92conv import _johap92conv

    "가".encode("johap92"), b"a".decode("johap92")  # both directions opened once
    before = _johap92conv._conversions_opened()
    for line in sample_text.splitlines() * 200:
        assert line.encode("johap92").decode("johap92") == line
        codecs.getincrementaldecoder("johap92")().decode(b"\x88")
    assert _johap92conv._conversions_opened() == before


def test_threads_convert_at_once(sample_text, sample_bytes):
    # Long calls run with the GIL released, each on a conversion of its own.
    text = sample_text * 6000
    data = sample_bytes * 6000

    def both_ways(i):
        if i % 2:
            return text.encode("johap92") == data
        return data.decode("johap92") == text

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert all(pool.map(both_ways, range(32)))
