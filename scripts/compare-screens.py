#!/usr/bin/env python3
"""Compares two screenshots of the game channel by channel.

usage: scripts/compare-screens.py BEFORE.png AFTER.png [--levels N]

Prints, for each of R, G, B and A, the largest difference in levels (0-255)
and how many pixels differ by more than N levels (default 4), and exits 1
when any pixel does, or when the pictures differ in size. Reads the PNGs the
game writes (8-bit RGB or RGBA, not interlaced) with the standard library alone.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA, not interlaced, is read")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels


def main():
    args = sys.argv[1:]
    levels = 4
    if "--levels" in args:
        at = args.index("--levels")
        levels = int(args[at + 1])
        del args[at:at + 2]
    if len(args) != 2:
        raise SystemExit(__doc__)
    (w1, h1, a), (w2, h2, b) = read_png(args[0]), read_png(args[1])
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} against {w2}x{h2}")
        return 1
    worst, over = [0] * 4, [0] * 4
    for i in range(0, len(a), 4):
        for c in range(4):
            d = abs(a[i + c] - b[i + c])
            if d > worst[c]:
                worst[c] = d
            if d > levels:
                over[c] += 1
    names = "RGBA"
    print(" ".join(f"{names[c]} max {worst[c]} over{levels} {over[c]}" for c in range(4)) + f" ({w1}x{h1})")
    return 1 if any(over) else 0


sys.exit(main())
