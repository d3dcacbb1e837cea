#!/usr/bin/env python3
"""Turns a picture source of configurator/art/ into a .bmp, .ico or .cur.

A source is plain text:

    # comment
    size W H                  picture size in pixels
    kind bitmap4|bitmap8|icon|cursor
    hotspot X Y               cursors only
    colour C RRGGBB           names colour C (one character) for the ops below;
                              in icons and cursors "-" is transparent
    fill C                    the whole picture
    rect X0 Y0 X1 Y1 C        filled, corners included
    frame X0 Y0 X1 Y1 C       outline
    line X0 Y0 X1 Y1 C
    disc CX CY R C            filled circle
    ring CX CY R C            circle outline
    vgrad X0 Y0 X1 Y1 RRGGBB RRGGBB   vertical gradient (bitmap8 only)
    pixels X Y                the lines that follow, up to "end", put their
                              characters from (X, Y); a blank leaves a pixel

A colour in an op is a named character or #RRGGBB.

Usage: make-art.py SOURCE OUTPUT [--disabled]
--disabled draws the greyed picture of a tool button: every pixel that is not
the transparent grey C0C0C0 becomes dark grey, with a white copy one pixel
down and right beneath it.
"""
import os
import struct
import sys

TRANSPARENT_GREY = (0xC0, 0xC0, 0xC0)


def fail(source, number, message):
    sys.exit(f"{source}:{number}: {message}")


def parse_hex(text):
    text = text.lstrip("#")
    if len(text) != 6:
        raise ValueError(f"bad colour {text!r}")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Picture:
    def __init__(self):
        self.width = self.height = 0
        self.kind = None
        self.hotspot = (0, 0)
        self.names = {"-": None}
        self.pixels = []

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def colour(self, token):
        if token.startswith("#"):
            return parse_hex(token)
        if token not in self.names:
            raise ValueError(f"unknown colour {token!r}")
        return self.names[token]


def line(picture, x0, y0, x1, y1, colour):
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        picture.put(x0, y0, colour)
        if x0 == x1 and y0 == y1:
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def read_source(path):
    picture = Picture()
    lines = open(path, encoding="ascii").read().split("\n")
    number = 0
    while number < len(lines):
        raw = lines[number]
        number += 1
        words = raw.split()
        if not words or words[0].startswith("#"):
            continue
        op, args = words[0], words[1:]
        try:
            if op == "size":
                picture.width, picture.height = int(args[0]), int(args[1])
                picture.pixels = [[TRANSPARENT_GREY] * picture.width for _ in range(picture.height)]
            elif op == "kind":
                picture.kind = args[0]
                if picture.kind in ("icon", "cursor"):
                    picture.pixels = [[None] * picture.width for _ in range(picture.height)]
            elif op == "hotspot":
                picture.hotspot = (int(args[0]), int(args[1]))
            elif op == "colour":
                picture.names[args[0]] = parse_hex(args[1])
            elif op == "fill":
                c = picture.colour(args[0])
                picture.pixels = [[c] * picture.width for _ in range(picture.height)]
            elif op in ("rect", "frame", "line"):
                x0, y0, x1, y1 = (int(a) for a in args[:4])
                c = picture.colour(args[4])
                if op == "line":
                    line(picture, x0, y0, x1, y1, c)
                for y in range(min(y0, y1), max(y0, y1) + 1):
                    for x in range(min(x0, x1), max(x0, x1) + 1):
                        edge = x in (x0, x1) or y in (y0, y1)
                        if op == "rect" or (op == "frame" and edge):
                            picture.put(x, y, c)
            elif op in ("disc", "ring"):
                cx, cy, r = (int(a) for a in args[:3])
                c = picture.colour(args[3])
                for y in range(cy - r, cy + r + 1):
                    for x in range(cx - r, cx + r + 1):
                        d = (x - cx) ** 2 + (y - cy) ** 2
                        inside = d <= r * r + r
                        if op == "disc" and inside:
                            picture.put(x, y, c)
                        if op == "ring" and inside and d >= (r - 1) * (r - 1) + (r - 1):
                            picture.put(x, y, c)
            elif op == "vgrad":
                x0, y0, x1, y1 = (int(a) for a in args[:4])
                top, bottom = parse_hex(args[4]), parse_hex(args[5])
                span = max(1, y1 - y0)
                for y in range(y0, y1 + 1):
                    t = (y - y0) / span
                    c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
                    for x in range(x0, x1 + 1):
                        picture.put(x, y, c)
            elif op == "pixels":
                x0, y = int(args[0]), int(args[1])
                while lines[number].strip() != "end":
                    for i, ch in enumerate(lines[number]):
                        if ch != " ":
                            picture.put(x0 + i, y, picture.colour(ch))
                    number += 1
                    y += 1
                number += 1
            else:
                fail(path, number, f"unknown op {op!r}")
        except (ValueError, IndexError) as error:
            fail(path, number, str(error))
    if picture.kind not in ("bitmap4", "bitmap8", "icon", "cursor") or picture.width <= 0:
        fail(path, number, "size and kind are needed")
    return picture


def disabled(picture):
    dark, light = (0x80, 0x80, 0x80), (0xFF, 0xFF, 0xFF)
    shape = [[c != TRANSPARENT_GREY for c in row] for row in picture.pixels]
    out = [[TRANSPARENT_GREY] * picture.width for _ in range(picture.height)]
    for y in range(picture.height):
        for x in range(picture.width):
            if shape[y][x] and x + 1 < picture.width and y + 1 < picture.height:
                out[y + 1][x + 1] = light
    for y in range(picture.height):
        for x in range(picture.width):
            if shape[y][x]:
                out[y][x] = dark
    picture.pixels = out
    return picture


def palette_of(picture, limit):
    colours = []
    for row in picture.pixels:
        for c in row:
            if c is not None and c not in colours:
                colours.append(c)
    if len(colours) > limit:
        sys.exit(f"make-art: {len(colours)} colours, at most {limit} fit")
    return colours + [(0, 0, 0)] * (limit - len(colours))


def packed_rows(picture, bits, index):
    """Bottom-up rows of `bits` per pixel, each padded to 4 bytes."""
    data = b""
    for row in reversed(picture.pixels):
        value, count, out = 0, 0, bytearray()
        for c in row:
            value = (value << bits) | index(c)
            count += bits
            if count == 8:
                out.append(value)
                value, count = 0, 0
        if count:
            out.append(value << (8 - count))
        while len(out) % 4:
            out.append(0)
        data += bytes(out)
    return data


def info_header(width, height, bits, colours, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 0, 0, colours, 0)


def rgbquads(palette):
    return b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)


def write_bitmap(picture, bits):
    palette = palette_of(picture, 1 << bits)
    pixels = packed_rows(picture, bits, palette.index)
    header = info_header(picture.width, picture.height, bits, 1 << bits, len(pixels)) + rgbquads(palette)
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset) + header + pixels


def write_icon_like(picture, resource_type):
    if resource_type == 1:
        bits = 4
        palette = palette_of(picture, 16)
        black = palette.index((0, 0, 0))  # transparent pixels are black under a set mask bit
        colour_index = lambda c: black if c is None else palette.index(c)
    else:
        bits = 1
        palette = [(0, 0, 0), (0xFF, 0xFF, 0xFF)]
        colour_index = lambda c: 1 if c == (0xFF, 0xFF, 0xFF) else 0
    xor = packed_rows(picture, bits, colour_index)
    mask = packed_rows(picture, 1, lambda c: 1 if c is None else 0)
    image = info_header(picture.width, picture.height * 2, bits, 0, len(xor) + len(mask)) + rgbquads(palette)
    image += xor + mask
    if resource_type == 1:
        planes, count, colours = 1, bits, 16
    else:
        (planes, count), colours = picture.hotspot, 2
    entry = struct.pack("<BBBBHHII", picture.width, picture.height, colours, 0, planes, count, len(image), 22)
    return struct.pack("<HHH", 0, resource_type, 1) + entry + image


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: make-art.py SOURCE OUTPUT [--disabled]")
    picture = read_source(sys.argv[1])
    if len(sys.argv) == 4:
        picture = disabled(picture)
    if picture.kind == "bitmap4":
        data = write_bitmap(picture, 4)
    elif picture.kind == "bitmap8":
        data = write_bitmap(picture, 8)
    elif picture.kind == "icon":
        data = write_icon_like(picture, 1)
    else:
        data = write_icon_like(picture, 2)
    with open(sys.argv[2] + ".tmp", "wb") as out:
        out.write(data)
    os.replace(sys.argv[2] + ".tmp", sys.argv[2])


if __name__ == "__main__":
    main()
