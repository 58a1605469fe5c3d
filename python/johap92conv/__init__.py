"""JOHAP92 for Python: the Korean Johab encoding of KS X 1001:1992.

Importing the package registers the codec ``johap92`` (also spelled
``JOHAP92``, ``johap-92`` or ``Johap_92``), which converts in-process through
the johap92conv engine and its fast paths::

    >>> import johap92conv
    >>> "한글".encode("johap92")
    b'\\xd0e\\x8bi'
    >>> b'\\xd0e\\x8bi'.decode("johap92")
    '한글'

It is a complete codec: ``codecs.lookup("johap92")`` gives incremental and
stream encoders and decoders, so ``open(path, encoding="johap92")``,
``io.TextIOWrapper``, ``codecs.iterdecode``, ``csv`` and pandas work on files
of any size in bounded memory. Every error handler works, registered ones
included; with ``surrogateescape`` every byte that is no character comes
back as itself when the text is encoded again.

Where the package is installed (wheel or Debian package) a ``.pth`` file
makes the codec known to every new interpreter without an import.

For what error handlers cannot say, `encode` and `decode` take the engine's
own policies: hexadecimal strings for characters JOHAP92 lacks or for
illegal input, their restoring, and the count of replaced characters.
`detect` tells which Korean set (or Unicode form) bytes are in.
"""

from __future__ import annotations

import codecs
import re
from typing import NamedTuple, Optional, Tuple, Union

from johap92conv import _johap92conv

__all__ = ["encode", "decode", "detect", "Detection", "search_function", "CODEC_NAME"]

#: The codec's name, as ``codecs.lookup`` reports it.
CODEC_NAME = "johap92"

_POLICIES = {None: 0, "replace": 1, "discard": 2, "hex": 3}


def _policy(name: Optional[str], what: str) -> int:
    try:
        return _POLICIES[name]
    except (KeyError, TypeError):
        raise ValueError(
            f"{what} must be None, 'replace', 'discard' or 'hex', not {name!r}"
        ) from None


def encode(
    text: str,
    errors: str = "strict",
    *,
    unmappable: Optional[str] = None,
    illegal: Optional[str] = None,
    restore_hex: bool = False,
    count: bool = False,
) -> Union[bytes, Tuple[bytes, int]]:
    """Encode *text* to JOHAP92 bytes.

    *errors* is a codec error handler, as for ``str.encode``. The engine's
    own policies take precedence over it for the characters they name:

    *unmappable*: characters JOHAP92 lacks (U+00E9, U+20AC, anything above
    U+FFFF). ``"replace"`` writes ``?``, ``"discard"`` drops them, ``"hex"``
    writes a hexadecimal string of their UTF-16LE bytes, ``NI--E9NI--00``
    for U+00E9.

    *illegal*: characters the engine's UCS-2 reader refuses, lone surrogates
    and U+FFFE, U+FFFF: ``"replace"``, ``"discard"``, or ``"hex"`` for
    ``IL--`` strings.

    *restore_hex*: strings ``IL--XX`` and ``NI--XX`` in *text* become the
    byte XX itself, so that text decoded with ``decode(data, illegal="hex")``
    encodes back to the original bytes.

    With *count*, returns ``(bytes, replaced)``, where *replaced* is the
    number of characters JOHAP92 lacks that a policy or handler wrote in
    the engine's way. U+FEFF is dropped, as the engine drops byte-order marks.
    """
    data, replaced = _johap92conv.encode_policies(
        text, errors, _policy(unmappable, "unmappable"), _policy(illegal, "illegal"), restore_hex
    )
    return (data, replaced) if count else data


# Adjacent hexadecimal strings, which restore to adjacent bytes.
_HEX_RUN = re.compile(r"(?:(?:NI|IL)--[0-9A-Fa-f]{2})+")


def _check_whole_units(data: bytes) -> None:
    # Restored bytes go into UTF-16LE text as they are: a run of an odd
    # number of them would shift every character after it. ASCII reads as
    # itself in JOHAP92, so the strings of the text are those the engine finds.
    text = bytes(data).decode(CODEC_NAME, "surrogateescape")
    for run in _HEX_RUN.finditer(text):
        count = len(run.group()) // 6
        if count % 2:
            raise ValueError(
                f"the {count} hexadecimal string(s) at character {run.start()} name "
                "no whole UTF-16 code units"
            )


def decode(
    data: bytes,
    errors: str = "strict",
    *,
    illegal: Optional[str] = None,
    restore_hex: bool = False,
    count: bool = False,
) -> Union[str, Tuple[str, int]]:
    """Decode JOHAP92 *data* (any bytes-like object) to str.

    *errors* is a codec error handler, as for ``bytes.decode``. *illegal* is
    the engine's policy for bytes that are no JOHAP92 character, before
    *errors*: ``"replace"`` writes ``?`` (the handler ``errors="replace"``
    writes U+FFFD), ``"discard"`` drops them, ``"hex"`` writes the string
    ``IL--XX`` for each of their bytes, so that ``encode(text,
    restore_hex=True)`` gives the same bytes back.

    *restore_hex*: strings ``NI--XX`` and ``IL--XX`` in *data* stand for
    the UTF-16LE bytes XX of the text, as ``encode(text, unmappable="hex")``
    writes them; the text they make comes back. Adjacent strings that do
    not make whole UTF-16 units raise ValueError.

    With *count*, returns ``(text, replaced)``; every JOHAP92 character has
    a Unicode character, so *replaced* is 0.
    """
    policy = _policy(illegal, "illegal")
    if restore_hex:
        _check_whole_units(data)
    text, replaced = _johap92conv.decode_policies(data, errors, policy, restore_hex)
    return (text, replaced) if count else text


# ---- the codec ----


class Codec(codecs.Codec):
    """Stateless JOHAP92 encoder and decoder."""

    def encode(self, input: str, errors: str = "strict") -> Tuple[bytes, int]:
        return _johap92conv.encode(input, errors)

    def decode(self, input: bytes, errors: str = "strict") -> Tuple[str, int]:
        return _johap92conv.decode_final(input, errors)


class IncrementalEncoder(_johap92conv.IncrementalEncoder, codecs.IncrementalEncoder):
    """Encoder for text that comes in pieces; JOHAP92 keeps no state between them.

    ``encode(input, final=False)`` gives the bytes of *input* under the error
    handler ``self.errors``; it is the extension's, so that a text file
    written a line at a time pays no Python call a line."""


class IncrementalDecoder(codecs.BufferedIncrementalDecoder):
    """Decoder for bytes that come in pieces: a lead byte at the end of a
    piece waits for its trail; with ``final=True`` it is an error."""

    @staticmethod
    def _buffer_decode(input: bytes, errors: str, final: bool) -> Tuple[str, int]:
        return _johap92conv.decode(input, errors, final)

    def reset(self) -> None:
        # What the base classes' two resets do, in one call: a text stream
        # open for reading and writing resets its decoder at every write.
        self.buffer = b""


class StreamWriter(Codec, codecs.StreamWriter):
    """Writes JOHAP92 to a byte stream."""


class StreamReader(Codec, codecs.StreamReader):
    """Reads JOHAP92 from a byte stream; a character cut between two reads
    waits, and one the end of the stream cuts is an error."""

    def decode(self, input: bytes, errors: str = "strict") -> Tuple[str, int]:
        return _johap92conv.decode(input, errors, False)

    def read(self, size: int = -1, chars: int = -1, firstline: bool = False) -> str:
        text = super().read(size, chars, firstline)
        # Bytes still waiting once the stream has ended (all of it was read,
        # or nothing more came) would otherwise be dropped without a word.
        at_end = (size < 0 and chars < 0) or (not text and (size != 0 or chars > 0))
        if self.bytebuffer and at_end:
            data, self.bytebuffer = self.bytebuffer, b""
            text += _johap92conv.decode(data, self.errors, True)[0]
        return text


def _codec_info() -> codecs.CodecInfo:
    return codecs.CodecInfo(
        name=CODEC_NAME,
        encode=_johap92conv.encode,
        decode=_johap92conv.decode_final,
        incrementalencoder=IncrementalEncoder,
        incrementaldecoder=IncrementalDecoder,
        streamreader=StreamReader,
        streamwriter=StreamWriter,
    )


def _normal(name: str) -> str:
    return name.lower().replace(" ", "_").replace("-", "_")


_NAMES = ("johap92", "johap_92")


def search_function(name: str) -> Optional[codecs.CodecInfo]:
    """The codec search function: answers ``johap92`` in any spelling
    Python's lookup hands it (``JOHAP92``, ``johap-92``, ``Johap_92``), and
    nothing else."""
    return _codec_info() if _normal(name) in _NAMES else None


class Detection(NamedTuple):
    """What `detect` found."""

    #: The set's name as the codecs know it: ``"JOHAP92"``, ``"EUC-KR"``,
    #: ``"CP949"``, ``"UTF-8"``, ``"UTF-16LE"``, ``"UTF-16BE"``, ``"ASCII"``,
    #: or ``"unknown"``.
    set: str
    #: 0 to 100.
    confidence: int
    #: Why, in a sentence for people.
    reason: str
    #: How many bytes were looked at (the start of longer data).
    examined: int


def detect(data: bytes) -> Detection:
    """Which character set *data* (any bytes-like object) is in, by the
    same detector as ``icvconv --detect``. Only the start of long data is
    read; pass the start of a file and one byte more than it looks at if
    the rest is not at hand.

    >>> johap92conv.detect("한글".encode("johap92")).set
    'JOHAP92'
    """
    return Detection(*_johap92conv.detect(data))


codecs.register(search_function)
