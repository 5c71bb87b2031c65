#!/usr/bin/env python3
"""Draws the installer's artwork: banner (349 x 293) and footer (349 x 43)
as 24-bit BMPs, and the window icon (32 x 32 and 16 x 16) as an ICO.

Usage: make_installer_art.py OUTPUT_FOLDER
Everything is computed here; the same input always gives the same bytes.
"""
import math
import os
import struct
import sys

# A 5 x 7 pixel font, just the letters the artwork uses.
GLYPHS = {
    'V': ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'N': ["10001", "11001", "10101", "10101", "10011", "10001", "10001"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'i': ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    ' ': ["00000"] * 7,
}


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def put(self, x, y, c, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            o = self.px[y][x]
            self.px[y][x] = tuple(int(round(o[i] * (1 - alpha) + c[i] * alpha)) for i in range(3))

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.px[y] = [c] * self.w

    def text(self, s, x, y, scale, c, spacing=1):
        for ch in s:
            rows = GLYPHS[ch]
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        for dy in range(scale):
                            for dx in range(scale):
                                self.put(x + gx * scale + dx, y + gy * scale + dy, c)
            x += (5 + spacing) * scale

    def ring(self, cx, cy, r, c, alpha):
        steps = int(2 * math.pi * r * 2) + 8
        for k in range(steps):
            a = 2 * math.pi * k / steps
            self.put(int(round(cx + r * math.cos(a))), int(round(cy + r * math.sin(a))), c, alpha)

    def wave(self, y0, amp, periods, c, alpha, x0=0, x1=None, decay=0.0):
        x1 = self.w if x1 is None else x1
        prev = None
        for x in range(x0, x1):
            t = (x - x0) / max(1, x1 - x0)
            env = math.exp(-decay * t) * math.sin(math.pi * t)
            y = int(round(y0 + amp * env * math.sin(2 * math.pi * periods * t)))
            if prev is not None:
                for yy in range(min(prev, y), max(prev, y) + 1):
                    self.put(x, yy, c, alpha)
            prev = y


def text_width(s, scale, spacing=1):
    return len(s) * (5 + spacing) * scale - spacing * scale


def write_bmp(path, canvas):
    row = canvas.w * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(canvas.h - 1, -1, -1):
        for (r, g, b) in canvas.px[y]:
            data += bytes((b, g, r))
        data += b'\0' * pad
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, canvas.w, canvas.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def icon_image(size):
    c = Canvas(size, size)
    mask = [[1] * size for _ in range(size)]
    mid = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - mid, y - mid) / (size / 2)
            if d <= 1.0:
                mask[y][x] = 0
                glow = 1 - d
                c.px[y][x] = (int(40 + 90 * glow), int(20 + 60 * glow), int(90 + 140 * glow))
    scale = max(1, size // 10)
    c.text('V', int(mid - 2.5 * scale) + 1, int(mid - 3.5 * scale) + 1, scale, (255, 214, 120))
    return c, mask


def ico_entry(size):
    c, mask = icon_image(size)
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b = c.px[y][x]
            xor += bytes((b, g, r, 0 if mask[y][x] else 255))
    and_row = ((size + 31) // 32) * 4
    andm = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(and_row)
        for x in range(size):
            if mask[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        andm += bits
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
    return info + xor + andm


def write_ico(path, sizes):
    images = [ico_entry(s) for s in sizes]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(path, 'wb') as f:
        f.write(out)


def banner():
    c = Canvas(349, 293)
    c.gradient((18, 10, 40), (52, 22, 78))
    cx, cy = 174, 118
    for k in range(14):
        c.ring(cx, cy, 18 + k * 11, (150, 110, 255), 0.55 - k * 0.035)
    for k, (amp, per, col) in enumerate([(38, 9, (255, 200, 110)), (26, 13, (120, 220, 255)),
                                         (16, 21, (255, 120, 190))]):
        c.wave(cy, amp, per, col, 0.9, 12, 337, decay=0.8 + k * 0.6)
    title = 'VORNIX'
    c.text(title, (349 - text_width(title, 7)) // 2 + 2, 196 + 2, 7, (10, 5, 20))
    c.text(title, (349 - text_width(title, 7)) // 2, 196, 7, (255, 236, 190))
    sub = 'VSTi INSTALLER'
    c.text(sub, (349 - text_width(sub, 2)) // 2, 256, 2, (190, 170, 255))
    return c


def footer():
    c = Canvas(349, 43)
    c.gradient((52, 22, 78), (18, 10, 40))
    c.wave(21, 9, 17, (150, 110, 255), 0.6, 0, 349, decay=0.0)
    maker = 'QUILLON'
    c.text(maker, (349 - text_width(maker, 3)) // 2, 11, 3, (255, 236, 190))
    return c


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_installer_art.py OUTPUT_FOLDER')
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, 'banner.bmp'), banner())
    write_bmp(os.path.join(out, 'footer.bmp'), footer())
    write_ico(os.path.join(out, 'installer.ico'), [32, 16])


if __name__ == '__main__':
    main()
