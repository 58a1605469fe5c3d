#!/usr/bin/python3
"""The Python rows of bench/run: the johap92 codec of the johap92conv package
against Python's built-in johab codec, on the same generated Korean prose of
characters both read alike, both ways, on large text and on 60-byte strings.

    PYTHONPATH=build/bench/python bench/python_rows.py [--quick]

Each measurement alternates the two codecs and keeps the fastest of its
repetitions, so that the machine's drift falls on both alike. Figures are
MB/s of JOHAP92 bytes (read when decoding, written when encoding).
"""

import argparse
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


def korean_prose(size, seed=1992):
    """About `size` characters shaped like Korean prose: words of Hangul
    syllables or ASCII, spaces and punctuation, 4 % symbols and Hanja."""
    rng = random.Random(seed)
    symbols = shared_characters()
    syllables = [chr(c) for c in range(0xAC00, 0xD7A4)]
    ascii_words = ["JOHAP92", "KS", "X", "1001", "2024", "data", "file", "ok"]
    out, n = [], 0
    while n < size:
        r = rng.random()
        if r < 0.78:
            word = "".join(rng.choice(syllables) for _ in range(rng.randint(1, 5)))
        elif r < 0.92:
            word = rng.choice(ascii_words)
        else:
            word = "".join(rng.choice(symbols) for _ in range(rng.randint(1, 2)))
        word += rng.choice(" " * 12 + ".,\n")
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--quick", action="store_true", help="smaller inputs, fewer rounds")
    args = parser.parse_args()
    large = 1 << (20 if args.quick else 23)  # characters
    rounds = 2 if args.quick else 3

    text = korean_prose(large)
    data = text.encode("johap92")
    assert data == text.encode("johab") and data.decode("johab") == text
    rows = []
    rows.append(("decode", f"{len(data) >> 20} MiB")
                + interleaved(lambda: data.decode("johap92"), lambda: data.decode("johab"),
                              len(data), rounds, 3))
    rows.append(("encode", f"{len(data) >> 20} MiB")
                + interleaved(lambda: text.encode("johap92"), lambda: text.encode("johab"),
                              len(data), rounds, 3))

    strings = small_pieces(text[: 1 << 18])
    blobs = [s.encode("johab") for s in strings]
    total = sum(len(b) for b in blobs)

    def decode_all(name):
        return lambda: [b.decode(name) for b in blobs]

    def encode_all(name):
        return lambda: [s.encode(name) for s in strings]

    rows.append(("decode", "60 B strings")
                + interleaved(decode_all("johap92"), decode_all("johab"), total, rounds, 3))
    rows.append(("encode", "60 B strings")
                + interleaved(encode_all("johap92"), encode_all("johab"), total, rounds, 3))

    print("| Python codec | size | johap92 MB/s | johab MB/s | johap92/johab |")
    print("|---|---|---:|---:|---:|")
    for way, size, ours, theirs in rows:
        print(f"| {way} | {size} | {ours:.0f} | {theirs:.0f} | {ours / theirs:.2f} |")


if __name__ == "__main__":
    main()
