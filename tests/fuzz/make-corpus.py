#!/usr/bin/env python3
"""Writes the seed inputs of main_window_fuzz into tests/fuzz/corpus.

An input is a start-up header (hour, minute, second, quarter second of the wall
clock) followed by events; each event is an opcode byte (taken modulo the
number of events) and its arguments, as main_window_fuzz.cpp reads them. An
edit's caret byte from 0x80 up puts the caret at the end; its selection byte
from 0x80 up selects everything after the caret.
"""
import pathlib

KEY, PASTE, DELETE, UP, DOWN, MODE, START, STOP, LIST, TICK, WALL, REFUSE, THUMB, ENTER_ESCAPE, FOCUS = range(15)
STD, MIN, SEK, STD2, MIN2, SEK2 = range(6)
TIMER1, TBLINK, TBLINK2 = range(3)


def header(h=7, m=30, s=0, quarter=0):
    return [h, m, s, quarter]


# Bytes from 0x80 up pick a character of the fuzzer's table by their value modulo 10.
WIDE = {"ä": 130, "ß": 131, "０": 134, "𝟗": 139}


def paste(field, text, caret=0, selection=255):
    return [PASTE, field, len(text)] + [WIDE.get(c) or ord(c) for c in text] + [caret, selection]


def key(field, code, caret=255, selection=0):
    wide = [0xF0, code & 0xFF, (code >> 8) & 0xFF] if code < 0 or code >= 0xF0 else [code]
    return [KEY, field] + wide + [caret, selection]


def focused_key(field, code, caret=255, selection=0):
    return [KEY, field | 0x80, code, caret, selection]


def focus(field, where=0):
    return [FOCUS, field << 2 | where]


def tick(timer=TIMER1, tenths=100):
    return [TICK, timer, tenths]


def ticks(n, timer=TIMER1):
    return [b for _ in range(n) for b in tick(timer)]


SEEDS = {
    "countdown-3s": header() + paste(SEK, "3") + [START] + ticks(5),
    "countdown-stop-restart": header() + paste(MIN, "1") + [START] + ticks(3) + tick(TBLINK, 50) + [STOP, START]
    + ticks(2),
    "clock-time-ahead": header(7, 30, 0) + [MODE, 1] + paste(STD2, "7") + paste(MIN2, "30") + paste(SEK2, "3")
    + [START] + ticks(4),
    "clock-time-passed-box": header(23, 10, 0) + [MODE, 1] + [START] + ticks(3) + ticks(3, TBLINK),
    "clock-time-wall-steps": header(10, 0, 0) + [MODE, 1] + paste(STD2, "12") + [START] + [WALL, 6] + ticks(2)
    + [WALL, 256 - 12] + ticks(2),
    "typed-keys": header() + key(STD, ord("5")) + key(STD, ord("0")) + key(MIN, ord("7")) + key(MIN, 8)
    + key(SEK, 13) + key(SEK, 22) + key(SEK, -1) + key(SEK, 228) + key(STD, ord("9"), 0, 255),
    "thumbs": header() + [THUMB, STD, 0, THUMB, MIN, 30, THUMB, SEK, 59, THUMB, SEK, 60, THUMB, MIN, 0xFF, MODE, 1,
                          THUMB, STD2, 23, ENTER_ESCAPE, 1, ENTER_ESCAPE, 0],
    "arrows": header() + [UP, STD] * 25 + [DOWN, MIN] * 3 + [UP, SEK] * 61 + [MODE, 1] + [UP, STD2] * 3
    + [DOWN, SEK2],
    "odd-pastes": header() + paste(MIN, "-5") + paste(MIN, "2.5") + paste(MIN, "3.5") + paste(STD, "&HF")
    + paste(STD, "1e1") + paste(SEK, "1a") + paste(STD, "999") + paste(SEK, "ä9") + paste(STD, "０𝟗") + paste(STD, " 7")
    + [DELETE, STD, 0, 0],
    "typed-with-focus": header() + focused_key(SEK, 8) + focused_key(SEK, 8) + focused_key(SEK, ord("3"))
    + focused_key(SEK, ord("0")) + focus(SEK, 1) + focused_key(MIN, ord("7")) + focused_key(MIN, ord("5"))
    + focused_key(STD, ord("5")) + focus(STD, 3) + [MODE, 1] + focused_key(STD2, ord("2"), 0, 255) + focused_key(STD2, ord("1"))
    + focus(MIN2, 0) + key(MIN2, ord("4"), 0, 255) + [LIST, 3, START] + ticks(2),
    "no-mode": header() + [LIST, 0, START] + ticks(2, TBLINK) + [LIST, 3, START] + ticks(2),
    "refused-action": header() + [REFUSE, 1, LIST, 2, START] + tick() + ticks(2, TBLINK),
    "day-change-during-splash": header(23, 59, 59, 3) + [MODE, 1, START] + ticks(2),
}


def main():
    out = pathlib.Path(__file__).with_name("corpus")
    out.mkdir(exist_ok=True)
    for name, data in SEEDS.items():
        (out / name).write_bytes(bytes(b % 256 for b in data))


if __name__ == "__main__":
    main()
