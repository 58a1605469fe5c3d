import codecs
from typing import Literal, NamedTuple, Optional, Tuple, Union, overload

__all__ = ["encode", "decode", "detect", "Detection", "search_function", "CODEC_NAME"]

CODEC_NAME: str

_Policy = Optional[Literal["replace", "discard", "hex"]]
_Bytes = Union[bytes, bytearray, memoryview]

@overload
def encode(
    text: str,
    errors: str = ...,
    *,
    unmappable: _Policy = ...,
    illegal: _Policy = ...,
    restore_hex: bool = ...,
    count: Literal[False] = ...,
) -> bytes: ...
@overload
def encode(
    text: str,
    errors: str = ...,
    *,
    unmappable: _Policy = ...,
    illegal: _Policy = ...,
    restore_hex: bool = ...,
    count: Literal[True],
) -> Tuple[bytes, int]: ...
@overload
def decode(
    data: _Bytes,
    errors: str = ...,
    *,
    illegal: _Policy = ...,
    restore_hex: bool = ...,
    count: Literal[False] = ...,
) -> str: ...
@overload
def decode(
    data: _Bytes,
    errors: str = ...,
    *,
    illegal: _Policy = ...,
    restore_hex: bool = ...,
    count: Literal[True],
) -> Tuple[str, int]: ...
def search_function(name: str) -> Optional[codecs.CodecInfo]: ...

class Detection(NamedTuple):
    set: str
    confidence: int
    reason: str
    examined: int

def detect(data: _Bytes) -> Detection: ...

class Codec(codecs.Codec):
    def encode(self, input: str, errors: str = ...) -> Tuple[bytes, int]: ...
    def decode(self, input: _Bytes, errors: str = ...) -> Tuple[str, int]: ...

class IncrementalEncoder(codecs.IncrementalEncoder):
    def encode(self, input: str, final: bool = ...) -> bytes: ...

class IncrementalDecoder(codecs.BufferedIncrementalDecoder):
    @staticmethod
    def _buffer_decode(input: _Bytes, errors: str, final: bool) -> Tuple[str, int]: ...

class StreamWriter(Codec, codecs.StreamWriter): ...

class StreamReader(Codec, codecs.StreamReader):
    def decode(self, input: _Bytes, errors: str = ...) -> Tuple[str, int]: ...
    def read(self, size: int = ..., chars: int = ..., firstline: bool = ...) -> str: ...
