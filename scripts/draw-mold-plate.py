#!/usr/bin/env python3
"""Writes examples/drawings/mold_plate.igs: the 2D drawing of a mold plate as it comes from a
drafting system, with the faults such drawings carry.

The plate is 250 x 200 x 40 with a shoulder (the upper 30 mm stand back 10 mm at both ends in X),
four counterbored bolt holes, two guide pin holes and a sprue hole. Third-angle views, layout 0:
the main view at the origin, the top view above it, the right view to its right. Outlines are
solid (font 1), centre lines font 4, hidden lines dashed (font 2); each view lies on its own
level. For the work done by hand after the automatic conversion the main view also shows the
ejector pin circles (in no other view, so they are not taken for holes), the footprint of a rib
and of a support pillar that stand on the plate's back face, and beside the views, on a level of
its own, the half profile of the guide pin with its centre line. Faults put in on purpose: the main view's bottom line drawn twice, the top view's far
edge in three pieces, an overshooting corner in the top view and a stray line by the right view.

Run:  python3 scripts/draw-mold-plate.py [OUT]
"""
import math
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else "examples/drawings/mold_plate.igs"

SOLID, DASHED, CENTRE = 1, 2, 4
BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, CYAN = 1, 2, 3, 4, 5, 6, 7
MAIN, TOP, RIGHT, DETAIL, NOTES = 1, 2, 3, 4, 9

W, D, H = 250.0, 200.0, 40.0      # plate size
SHOULDER, STEP = 10.0, 10.0       # shoulder height, set-back of the upper part
TOP_Y = 100.0                     # the top view's near edge
RIGHT_X = 330.0                   # the right view's left edge

entities = []  # (type, params, font, level, colour[, form])


def line(x1, y1, x2, y2, font=SOLID, level=MAIN, colour=BLACK):
    entities.append((110, [float(v) for v in (x1, y1, 0, x2, y2, 0)], font, level, colour))


def circle(cx, cy, r, font=SOLID, level=TOP, colour=BLACK):
    entities.append((100, [float(v) for v in (0, cx, cy, cx + r, cy, cx + r, cy)], font, level, colour))


def note(x, y, text, level=NOTES, height=3.5):
    width = 0.8 * height * len(text)
    entities.append((212, [1, len(text), width, height, 1, math.pi / 2, 0.0, 0, 0, float(x), float(y), 0.0, text],
                     SOLID, level, BLACK))


def centre_cross(cx, cy, r, level=TOP):
    e = r + 3.0
    line(cx - e, cy, cx + e, cy, CENTRE, level, RED)
    line(cx, cy - e, cx, cy + e, CENTRE, level, RED)


# Main view: the outline with the shoulder; the bottom line twice.
outline = [(0, 0), (W, 0), (W, SHOULDER), (W - STEP, SHOULDER), (W - STEP, H), (STEP, H), (STEP, SHOULDER),
           (0, SHOULDER), (0, 0)]
for (x1, y1), (x2, y2) in zip(outline, outline[1:]):
    line(x1, y1, x2, y2)
line(0, 0, W, 0)

# Top view: the outline, the shoulder's edges, the holes with their centre lines.
y0, y1 = TOP_Y, TOP_Y + D
line(0, y0, W + 3, y0, level=TOP)                 # overshoots the corner ...
line(W, y0 - 3, W, y1, level=TOP)                 # ... with the right edge
for xa, xb in ((0, 80), (80, 170), (170, W)):     # the far edge in three pieces
    line(xa, y1, xb, y1, level=TOP)
line(0, y1, 0, y0, level=TOP)
line(STEP, y0, STEP, y1, level=TOP)
line(W - STEP, y0, W - STEP, y1, level=TOP)

BOLTS = [(25, y0 + 25), (W - 25, y0 + 25), (25, y1 - 25), (W - 25, y1 - 25)]
BOLT_HOLE, CBORE, CBORE_DEPTH = 11.0, 17.5, 10.0
PINS = [(60, y0 + 60), (W - 60, y1 - 60)]
PIN_HOLE = 16.0
SPRUE = (W / 2, (y0 + y1) / 2)
SPRUE_HOLE = 12.0
for cx, cy in BOLTS:
    circle(cx, cy, BOLT_HOLE / 2)
    circle(cx, cy, CBORE / 2)
    centre_cross(cx, cy, CBORE / 2)
for cx, cy in PINS:
    circle(cx, cy, PIN_HOLE / 2, colour=BLUE)
    centre_cross(cx, cy, PIN_HOLE / 2)
circle(SPRUE[0], SPRUE[1], SPRUE_HOLE / 2, colour=GREEN)
centre_cross(SPRUE[0], SPRUE[1], SPRUE_HOLE / 2)


# Main view: the holes as hidden lines and their axes.
def hidden_hole(x, r, z0, z1, level, axis=True):
    line(x - r, z0, x - r, z1, DASHED, level, YELLOW)
    line(x + r, z0, x + r, z1, DASHED, level, YELLOW)
    if axis:
        line(x, -3, x, H + 3, CENTRE, level, RED)


for cx in sorted({x for x, _ in BOLTS}):
    hidden_hole(cx, CBORE / 2, H - CBORE_DEPTH, H, MAIN, axis=False)
    hidden_hole(cx, BOLT_HOLE / 2, 0, H - CBORE_DEPTH, MAIN)
    line(cx - CBORE / 2, H - CBORE_DEPTH, cx + CBORE / 2, H - CBORE_DEPTH, DASHED, MAIN, YELLOW)
for cx, _ in PINS:
    hidden_hole(cx, PIN_HOLE / 2, 0, H, MAIN)
hidden_hole(SPRUE[0], SPRUE_HOLE / 2, 0, H, MAIN)

# Right view: depth along X, the shoulder's edge across it, hidden holes; a stray line.
rx0, rx1 = RIGHT_X, RIGHT_X + D
for (xa, ya), (xb, yb) in (((rx0, 0), (rx1, 0)), ((rx1, 0), (rx1, H)), ((rx1, H), (rx0, H)), ((rx0, H), (rx0, 0))):
    line(xa, ya, xb, yb, level=RIGHT)
line(rx0, SHOULDER, rx1, SHOULDER, level=RIGHT)
for cy in sorted({y for _, y in BOLTS}):
    hidden_hole(rx0 + (cy - y0), BOLT_HOLE / 2, 0, H - CBORE_DEPTH, RIGHT)
line(rx1 + 8, H + 6, rx1 + 25, H + 18, level=RIGHT)   # stray

# Main view, for the manual work: the ejector pins, a rib and a support pillar. They keep clear of
# the holes' columns (no curve of the main view across a hole of the top view) so that the hole
# recognition reads the same lines as before.
EJECTOR_HOLE = 6.0
EJECTORS = [(40, 25), (74, 25), (114, 25), (208, 25)]
for cx, cy in EJECTORS:
    circle(cx, cy, EJECTOR_HOLE / 2, level=MAIN, colour=MAGENTA)
RIB = (136, 21, 178, 29)
rib = [(RIB[0], RIB[1]), (RIB[2], RIB[1]), (RIB[2], RIB[3]), (RIB[0], RIB[3]), (RIB[0], RIB[1])]
for (xa, ya), (xb, yb) in zip(rib, rib[1:]):
    line(xa, ya, xb, yb, colour=CYAN)
PILLAR, PILLAR_DIA = (94, 25), 10.0
circle(PILLAR[0], PILLAR[1], PILLAR_DIA / 2, level=MAIN, colour=GREEN)

# Detail beside the views: the guide pin's half profile (head 22 x 8, shank 16 up to 66 with a
# 2 mm chamfer) right of its centre line.
GP_X = 600.0
pin = [(GP_X, 0), (GP_X + 11, 0), (GP_X + 11, 8), (GP_X + 8, 8), (GP_X + 8, 64), (GP_X + 6, 66), (GP_X, 66)]
for (xa, ya), (xb, yb) in zip(pin, pin[1:]):
    line(xa, ya, xb, yb, level=DETAIL, colour=BLUE)
line(GP_X, -4, GP_X, 70, CENTRE, DETAIL, RED)

# Dimension notes.
note(W / 2 - 8, -12, "250")
note(W + 12, (y0 + y1) / 2, "200")
note(rx1 + 12, H / 2, "40")
note(10, y1 + 12, "4-M10 C'BORE 17.5 DP10")
note(W / 2 + 10, (y0 + y1) / 2 + 10, "R5")


# The drawing's name as a property (an entity kind the import leaves out and counts).
entities.append((406, [1, "MOLD PLATE"], 0, 0, 0, 15))


# ---- IGES 5.3 writer: fixed 80-column records ----
def fmt(v):
    if isinstance(v, str):
        return "%dH%s" % (len(v), v)
    if isinstance(v, int):
        return str(v)
    text = repr(float(v))
    return text.upper().replace("E", "D") if "e" in text else text


def records(text, width, letter, start, de=None):
    out, n = [], start
    while text:
        chunk, text = text[:width], text[width:]
        body = chunk.ljust(width) + (("%8d" % de) if de is not None else "")
        out.append("%s%s%7d" % (body, letter, n))
        n += 1
    return out


start = ["Mold plate drawing: main, top and right views (third angle)."]
glob = ",".join(["1H,", "1H;", fmt("mold_plate"), fmt("mold_plate.igs"), fmt("draw-mold-plate.py"), fmt("1.0"),
                 "32", "38", "6", "308", "15", fmt("mold_plate"), "1.0", "2", fmt("MM"), "1", "1.0",
                 fmt("20261227.120000"), "0.001", "1000.0", fmt("ostrel"), fmt("vemra"), "11", "0",
                 fmt("20261227.120000")]) + ";"

s_lines = records(start[0], 72, "S", 1)
g_lines = records(glob, 72, "G", 1)
d_lines, p_lines = [], []
for k, entity in enumerate(entities):
    etype, params, font, level, colour = entity[:5]
    form = entity[5] if len(entity) > 5 else 0
    de = 2 * k + 1
    text = ",".join([str(etype)] + [fmt(p) for p in params]) + ";"
    chunk = records(text, 64, "P", len(p_lines) + 1, de)
    first_p = len(p_lines) + 1
    p_lines += chunk
    status = "00000100" if etype == 212 else "00000000"
    d_lines.append("%8d%8d%8d%8d%8d%8d%8d%8d%8sD%7d" % (etype, first_p, 0, font, level, 0, 0, 0, status, de))
    d_lines.append("%8d%8d%8d%8d%8d%8s%8s%8s%8dD%7d" % (etype, 0, colour, len(chunk), form, "", "", "", 0, de + 1))
t_line = "S%7dG%7dD%7dP%7d" % (len(s_lines), len(g_lines), len(d_lines), len(p_lines))
t_line = t_line.ljust(72) + "T%7d" % 1

with open(OUT, "w", newline="\n") as f:
    for l in s_lines + g_lines + d_lines + p_lines + [t_line]:
        f.write(l + "\n")
print("wrote %s: %d entities" % (OUT, len(entities)))
