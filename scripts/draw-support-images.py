#!/usr/bin/env python3
"""Draws the two support pictures of the support body form into product/Vemra/image/:
RectS.bmp (a rectangular support on the side of an electrode, seen from above) and
CircleS.bmp (a round one with its fillets). Run it again after changing a drawing."""
import os
import struct

W, H = 160, 120
WHITE, GREY, DARK, BLUE, RED = (255, 255, 255), (200, 200, 200), (60, 60, 60), (70, 120, 220), (200, 40, 40)

# 3 x 5 letters for the dimension names.
GLYPHS = {
    "a": ["...", ".##", "#.#", "#.#", ".##"],
    "b": ["#..", "##.", "#.#", "#.#", "##."],
    "c": ["...", ".##", "#..", "#..", ".##"],
    "e": ["...", ".#.", "###", "#..", ".##"],
}


class Canvas:
    def __init__(self):
        self.px = [[WHITE] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def disc(self, cx, cy, r, c, keep=lambda x, y: True):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and keep(x, y):
                    self.dot(x, y, c)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.dot(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.dot(x, y, c)

    def dim_h(self, x0, x1, y, name):
        """A dimension along x with its end ticks and its name above the middle."""
        self.hline(x0, x1, y, RED)
        self.vline(x0, y - 2, y + 2, RED)
        self.vline(x1, y - 2, y + 2, RED)
        self.text((x0 + x1) // 2 - 1, y - 8, name)

    def dim_v(self, x, y0, y1, name):
        self.vline(x, y0, y1, RED)
        self.hline(x - 2, x + 2, y0, RED)
        self.hline(x - 2, x + 2, y1, RED)
        self.text(x + 4, (y0 + y1) // 2 - 2, name)

    def text(self, x, y, s):
        for i, ch in enumerate(s):
            for r, row in enumerate(GLYPHS[ch]):
                for k, cell in enumerate(row):
                    if cell == "#":
                        self.dot(x + 4 * i + k, y + r, RED)

    def save(self, path):
        row = (W * 3 + 3) & ~3
        data = bytearray()
        for y in range(H - 1, -1, -1):  # bottom row first
            line = bytearray()
            for r, g, b in self.px[y]:
                line += bytes((b, g, r))
            data += line + b"\0" * (row - len(line))
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)


# Pixels: the side face of the electrode at x = 90, offset a = 6 and b = 26, so the offset
# face lies at 90 + a + b / 2 = 109 and the support, centred on it, spans 96 to 122.
FACE, A, B = 90, 6, 26
OUT = FACE + A + B // 2


def electrode(c):
    """The electrode seen from above, its side face moved out by a + b / 2 (the light band)."""
    c.rect(20, 30, FACE, 100, GREY)
    c.rect(FACE + 1, 30, OUT, 100, (225, 225, 225))
    c.frame(20, 30, OUT, 100, DARK)
    c.dim_h(FACE, FACE + A, 112, "a")
    c.dim_h(FACE + A, FACE + A + B, 20, "b")


def rect_support():
    c = Canvas()
    electrode(c)
    c.rect(OUT, 50, FACE + A + B, 80, BLUE)
    c.frame(FACE + A, 50, FACE + A + B, 80, DARK)
    c.dim_v(FACE + A + B + 10, 50, 80, "c")
    return c


def circle_support():
    c = Canvas()
    electrode(c)
    r, e, cy = B // 2, 8, 65
    c.disc(OUT, cy, r, BLUE, keep=lambda x, y: x > OUT)
    # Concave fillets of radius e where the round side meets the electrode's side.
    for jy, fy in ((cy - r, cy - r - e), (cy + r, cy + r + e)):
        for y in range(min(jy, fy), max(jy, fy) + 1):
            for x in range(OUT + 1, OUT + e + 1):
                if (x - OUT - e) ** 2 + (y - fy) ** 2 > e * e:
                    c.dot(x, y, BLUE)
    c.text(OUT + 6, cy - r - e + 1, "e")
    return c


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "product", "Vemra", "image")
    os.makedirs(out, exist_ok=True)
    rect_support().save(os.path.join(out, "RectS.bmp"))
    circle_support().save(os.path.join(out, "CircleS.bmp"))
