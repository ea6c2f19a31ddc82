#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the base.dic and thesaurus fixtures of the dictionary tests into tests/data.

base.dic: little-endian int32 Version, NextId, WordCount; then per entry Id, a length byte,
255 text bytes, Morphology, SynonymCount and the ids. Texts are Windows-1251.
"""
import os
import struct

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def i32(v):
    return struct.pack("<i", v)


def record(ident, text, morph, links, pad=b"\0", count=None):
    raw = text.encode("cp1251")
    block = bytes([len(raw)]) + raw + pad * (255 - len(raw))
    n = len(links) if count is None else count
    return i32(ident) + block[:256] + i32(morph) + i32(n) + b"".join(i32(x) for x in links)


def header(next_id, count, version=1):
    return i32(version) + i32(next_id) + i32(count)


def write(name, data):
    with open(os.path.join(DATA, name), "wb") as f:
        f.write(data)


# A well-formed file exactly as the program writes it (zeros after the text).
two = header(5, 2) + record(3, "хлеб", 1, [4]) + record(4, "Белый хлеб", 0, [3, 99])
write("dict_two_entries.dic", two)

# Any format number is accepted, and the bytes behind the text are not significant.
write("dict_version_7_padding_garbage.dic",
      header(5, 2, version=7) + record(3, "хлеб", 1, [4], pad=b"x") + record(4, "Белый хлеб", 0, [3, 99], pad=b"\xff"))

three = header(9, 3) + record(0, "один", 0, [1, 2]) + record(1, "два", 2, [0]) + record(2, "три", 3, [0, 1])
write("dict_cut_in_third_record.dic", three[: 12 + 268 + 4 * 2 + 268 + 4 + 100])
write("dict_cut_in_links.dic", header(2, 1) + record(0, "один", 0, [1, 2, 3])[: 268 + 4])
write("dict_word_count_huge.dic", header(1, 0x7FFFFFFF) + record(0, "один", 0, []))
write("dict_synonym_count_huge.dic",
      header(2, 2) + record(0, "один", 0, [1]) + record(1, "два", 0, [], count=0x7FFFFFFF) + i32(0))
write("dict_synonym_count_negative.dic",
      header(2, 2) + record(0, "один", 0, [], count=-5) + record(1, "два", 0, [0]))
write("dict_word_count_negative.dic", header(4, -1) + record(0, "один", 0, []))
write("dict_header_short.dic", i32(1) + b"\x05\x00")
write("dict_word_count_zero_with_records.dic", header(2, 0) + record(0, "один", 0, []) + record(1, "два", 0, [0]))
# A count lowered below the records that follow: damage, not bytes to ignore. Bytes behind the
# last record that are no whole record are ignored, as before.
write("dict_count_below_records.dic", header(5, 1) + record(3, "хлеб", 1, [4]) + record(4, "Белый хлеб", 0, [3, 99]))
write("dict_trailing_bytes_no_record.dic", two + b"\0" * 40)
# NextId at the last int32: no new entry can get an id of its own.
write("dict_next_id_at_last.dic", header(0x7FFFFFFF, 1) + record(3, "хлеб", 1, []))
# NextId below ids in the file: read whole, and cut in the third record.
write("dict_next_id_below_ids.dic", header(1, 3) + record(0, "один", 0, [5]) + record(5, "пять", 0, [0]) +
      record(3, "три", 0, []))
write("dict_next_id_below_ids_cut.dic",
      (header(0, 3) + record(7, "семь", 0, []) + record(9, "девять", 0, [7]) + record(2, "два", 0, []))[:12 + 268 * 2 + 4 + 50])

# A small thesaurus in three encodings.
THES = """{enc}
хлеб|2
(синоним)|батон|булка
(сходный термин)|Батон|каравай
батон|1
(синоним)|хлеб|булка
белый|2
(синоним)|светлый
(антоним)|чёрный
пример|1
(синоним)|образец|ℵ-пример
"""
write("thes_small.dat", "\ufeff".encode("utf-8") + THES.format(enc="UTF-8").encode("utf-8"))
# The letter ℵ has no KOI8-R form either: that line keeps only образец there.
write("thes_small_koi8r.dat", THES.format(enc="KOI8-R").replace("|ℵ-пример", "|│-пример").encode("koi8_r"))
write("thes_small_cp1251.dat", THES.format(enc="CP1251").replace("|ℵ-пример", "").encode("cp1251"))
