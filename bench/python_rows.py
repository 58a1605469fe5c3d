#!/usr/bin/python3
"""The Python rows of bench/run: the johap92 codec of the johap92conv package
against Python's built-in johab codec, on the same generated text of
characters both read alike, both ways: Korean prose (0.5 % of its words
symbols or Hanja) and mixed text (8 %), large, and 60-byte strings of the
prose, one call each or one write each to a text file; and the prose
encoded with a character neither has every 64 Ki characters, under an
error handler.

    PYTHONPATH=build/bench/python bench/python_rows.py [--quick]

Each measurement alternates the two codecs and keeps the fastest of its
repetitions, so that the machine's drift falls on both alike. Figures are
MB/s of JOHAP92 bytes (read when decoding, written when encoding).
"""

import argparse
import os
import random
import time

import johap92conv  # noqa: F401  (registers the codec)


def shared_characters():
    """Symbols and Hanja that both codecs write and read alike."""
    chars = []
    for c in range(0x80, 0x10000):
        if 0xAC00 <= c <= 0xD7A3 or 0xD800 <= c <= 0xDFFF:
            continue
        ch = chr(c)
        try:
            ours, theirs = ch.encode("johap92"), ch.encode("johab")
        except UnicodeError:
            continue
        if ours == theirs and ours.decode("johab") == ch:
            chars.append(ch)
    return chars


# The syllables that make most of Korean text, roughly most frequent first
# (the same list and weights as bench/korean_prose.cpp).
FREQUENT = (
    "이다는의에하고을가지기서한로리사자대도인아어나시정수일해적으를들부전게장국있주제상라과화"
    "보우스성공동니소원거경여없연만요관중비내학생무오방그문위세개면신조치구때되유실마발분러저것"
    "물식회모선산음미진교업계본결민간말안당행통명두날데속현바표했었였며운체합까알심건근년월각금"
    "차단재후점용영반양째야네히변품약호김감강열외박별배복불석설종직집천최출친태토판평포피필향형"
    "활효된될할함입받많같않와왔더또곳듯번님씨너좋던습니왜얼굴손눈길집뒤앞속밤물빛꽃잘못늘새옛"
)


def korean_prose(size, symbols_per_mille=5, seed=1992):
    """About `size` characters with the structure of Korean prose: words of
    one to four syllables drawn with the weights of real text, spaces,
    commas and sentence ends, now and then a number, a word of Latin
    letters, or symbols and Hanja (`symbols_per_mille` words of 1000)."""
    rng = random.Random(seed)
    symbols = shared_characters()
    ordered = list(dict.fromkeys(FREQUENT + "".join(chr(c) for c in range(0xAC00, 0xD7A4))))
    weights = [1 / (rank + 3.7) for rank in range(len(ordered))]
    syllables = rng.choices(ordered, weights, k=1 << 16)  # drawn once, then picked uniformly
    out, n, left = [], 0, 0
    while n < size:
        kind = rng.randrange(1000)
        if kind < 30:
            word = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 4)))
        elif kind < 40:
            word = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 6)))
        elif kind < 40 + symbols_per_mille:
            word = "".join(rng.choice(symbols) for _ in range(rng.randint(1, 2)))
        else:
            word = "".join(rng.choice(syllables) for _ in range(rng.choices((1, 2, 3, 4), (10, 30, 33, 27))[0]))
        if left == 0:
            left = rng.randint(4, 14)
            word += rng.choice("?!" + "." * 18) + ("\n" if rng.randrange(8) == 0 else " ")
        else:
            left -= 1
            word += ", " if rng.randrange(16) == 0 else " "
        out.append(word)
        n += len(word)
    return "".join(out)


def best_rate(fn, nbytes, repeat):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return nbytes / best / 1e6


def interleaved(ours, theirs, nbytes, rounds, repeat):
    a = b = 0.0
    for _ in range(rounds):
        a = max(a, best_rate(ours, nbytes, repeat))
        b = max(b, best_rate(theirs, nbytes, repeat))
    return a, b


def small_pieces(text, target_bytes=60):
    """Strings of the text whose JOHAP92 form is about 60 bytes."""
    pieces, start = [], 0
    while start < len(text):
        end, size = start, 0
        while end < len(text) and size < target_bytes:
            size += 1 if text[end] < "\x80" else 2
            end += 1
        pieces.append(text[start:end])
        start = end
    return pieces


def write_each(strings, encoding):
    """Writes the strings one by one to a file opened for writing, as csv
    and print do (to the null device, so that no disk is timed)."""
    with open(os.devnull, "w", encoding=encoding) as stream:
        for s in strings:
            stream.write(s)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quick", action="store_true", help="smaller inputs, fewer rounds")
    args = parser.parse_args()
    large = 1 << (20 if args.quick else 23)  # characters
    rounds = 2 if args.quick else 5

    rows = []
    for kind, per_mille in (("prose", 5), ("mixed", 80)):
        text = korean_prose(large, per_mille)
        data = text.encode("johap92")
        assert data == text.encode("johab") and data.decode("johab") == text
        size = f"{len(data) / 2**20:.0f} MiB"
        rows.append((kind, "decode", size)
                    + interleaved(lambda: data.decode("johap92"), lambda: data.decode("johab"),
                                  len(data), rounds, 3))
        rows.append((kind, "encode", size)
                    + interleaved(lambda: text.encode("johap92"), lambda: text.encode("johab"),
                                  len(data), rounds, 3))
        if kind != "prose":
            continue
        # Characters JOHAP92 lacks now and then: one above U+FFFF makes the
        # str one of 4-byte characters, and one below it goes to a handler
        # that the engine cannot carry out itself.
        for extra, errors, what in (("\U0001F600", "replace", "an emoji"),
                                    ("\u00e9", "xmlcharrefreplace", "an é")):
            sprinkled = extra.join(text[i:i + (1 << 16)] for i in range(0, len(text), 1 << 16))
            expected = sprinkled.encode("johab", errors)
            assert sprinkled.encode("johap92", errors) == expected
            rows.append((f"{kind}, {what} every 64 Ki characters", f"encode, {errors}", size)
                        + interleaved(lambda: sprinkled.encode("johap92", errors),
                                      lambda: sprinkled.encode("johab", errors),
                                      len(expected), rounds, 3))
        strings = small_pieces(text[: 1 << 18])
        blobs = [s.encode("johab") for s in strings]
        total = sum(len(b) for b in blobs)
        rows.append((kind, "decode", "60 B strings")
                    + interleaved(lambda: [b.decode("johap92") for b in blobs],
                                  lambda: [b.decode("johab") for b in blobs], total, rounds, 3))
        rows.append((kind, "encode", "60 B strings")
                    + interleaved(lambda: [s.encode("johap92") for s in strings],
                                  lambda: [s.encode("johab") for s in strings], total, rounds, 3))
        rows.append((kind, "encode, writes to a text file", "60 B strings")
                    + interleaved(lambda: write_each(strings, "johap92"),
                                  lambda: write_each(strings, "johab"), total, rounds, 3))

    print("| Python text | way | size | johap92 MB/s | johab MB/s | johap92/johab |")
    print("|---|---|---|---:|---:|---:|")
    for kind, way, size, ours, theirs in rows:
        print(f"| {kind} | {way} | {size} | {ours:.0f} | {theirs:.0f} | {ours / theirs:.2f} |")


if __name__ == "__main__":
    main()
