#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_player_data into corpus/player_data/.

The bytes are built here from the save-file layout, independently of the
game's encoder: a record the decoder must accept, and a few near misses.
"""
import pathlib
import struct

LIBRARY = b"LeafGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"


def prefixed(text: bytes) -> bytes:
    assert len(text) < 128
    return bytes([len(text)]) + text


def record(reg_date: int, session_count: int, current_level: int, class_name=b"PlayerData") -> bytes:
    out = b"\x00" + struct.pack("<iiii", 1, -1, 1, 0)
    out += b"\x0c" + struct.pack("<i", 2) + prefixed(LIBRARY)
    out += b"\x05" + struct.pack("<i", 1) + prefixed(class_name) + struct.pack("<i", 3)
    out += prefixed(b"regDate") + prefixed(b"sessionCount") + prefixed(b"currentLevel")
    out += bytes([0, 0, 0, 9, 8, 8]) + struct.pack("<i", 2)
    out += struct.pack("<qii", reg_date, session_count, current_level) + b"\x0b"
    return out


def main() -> None:
    here = pathlib.Path(__file__).resolve().parent / "corpus" / "player_data"
    here.mkdir(parents=True, exist_ok=True)
    seeds = {
        "valid_record.bin": record(133_550_000_000_000_000, 2, 5),
        "other_class.bin": record(0, 1, 1, class_name=b"GameSettings"),
        "truncated.bin": record(1, 1, 1)[:100],
    }
    for name, data in seeds.items():
        (here / name).write_bytes(data)


if __name__ == "__main__":
    main()
