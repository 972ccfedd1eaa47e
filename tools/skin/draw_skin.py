#!/usr/bin/python3
"""Draws Kavalo's skin pictures and icons into resources/.

Run from anywhere:  tools/skin/draw_skin.py [--out DIR] [--preview DIR]
Needs Pillow (Debian: python3-pil); the build itself does not.
Besides each picture at its own size, NAME@1.5x.png, NAME@2x.png and
NAME@3x.png are drawn from the same layout for screens of those device pixel
ratios (the program icon's sizes are a set of their own and need none).
--preview DIR also writes, for looking at them, a mock-up of the main and the
day window at 1x and 3x, a sheet of the icons, and 8x enlargements.
"""

import argparse
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
HICOLOR = os.path.normpath(os.path.join(HERE, "..", "..", "packaging", "icons"))

# --- palette -----------------------------------------------------------------

def rgb(hex_text):
    hex_text = hex_text.lstrip("#")
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


STRIP_HIGHLIGHT = rgb("#b4cae2")   # one light line along the top edge
STRIP_TOP = rgb("#7d9ec4")         # gradient under the highlight ...
STRIP_BOTTOM = rgb("#4b6f99")      # ... down to here
STRIP_EDGE = rgb("#36557b")        # dark closing line

GLYPH = rgb("#f6f9fc")             # caption glyphs
GLYPH_SHADOW_DEPTH = 0.22          # how much the glyph's shadow darkens the strip

ROW_TOP = rgb("#ffffff")
ROW_BOTTOM = rgb("#f2f6fa")
ROW_SEPARATOR = rgb("#dbe3ec")
FRAME_SIDE = rgb("#9db1c8")        # 1-pixel side lines of the rows: the window's edge


def strip_column(height):
    """Colours of one column of a strip, top to bottom."""
    inner = height - 2
    return ([STRIP_HIGHLIGHT]
            + [mix(STRIP_TOP, STRIP_BOTTOM, i / max(inner - 1, 1)) for i in range(inner)]
            + [STRIP_EDGE])


def horizontal_band(width, column, sides=None):
    """A band of equal columns; sides, if given, colours the first and last column."""
    image = Image.new("RGB", (width, len(column)))
    for y, colour in enumerate(column):
        for x in range(width):
            image.putpixel((x, y), colour)
        if sides is not None and width > 2:
            image.putpixel((0, y), sides[y])
            image.putpixel((width - 1, y), sides[y])
    return image


def darker(column, depth):
    return [mix(colour, (0, 0, 0), depth) for colour in column]


# --- device pixel ratios -----------------------------------------------------
# A picture for ratio r is the layout drawn again on r times as many pixels,
# not the 1x picture enlarged: gradients get their finer steps, lines their
# width in device pixels. Lengths that do not come out whole (13 x 1.5) are
# rounded up.

SCALES = (1.5, 2, 3)


def scaled(length, scale):
    return math.ceil(length * scale - 1e-9)


def scale_name(name, scale):
    return name if scale == 1 else "%s@%sx.png" % (name[:-4], ("%g" % scale))


def strip_colour(y, height):
    """The strip's colour at y (in 1x pixels, a row's middle): one highlight
    line, the gradient, one dark closing line, as strip_column has them."""
    if y < 1:
        return STRIP_HIGHLIGHT
    if y >= height - 1:
        return STRIP_EDGE
    inner = height - 2
    return mix(STRIP_TOP, STRIP_BOTTOM, min(max((y - 1.5) / max(inner - 1, 1), 0), 1))


def row_colour(y):
    if y >= 12:
        return ROW_SEPARATOR
    return mix(ROW_TOP, ROW_BOTTOM, min(max((y - 0.5) / 11, 0), 1))


def scaled_band(width, height, colour_at, side_at, scale):
    """A band of width x height 1x pixels drawn for a ratio: colour_at(y) and,
    on the outermost columns (one 1x pixel wide), side_at(y)."""
    w, h = scaled(width, scale), scaled(height, scale)
    column = [colour_at((y + 0.5) * height / h) for y in range(h)]
    sides = [side_at((y + 0.5) * height / h) for y in range(h)]
    image = Image.new("RGB", (w, h))
    edge = max(1, round(scale))
    for y in range(h):
        for x in range(w):
            image.putpixel((x, y), sides[y] if x < edge or x >= w - edge else column[y])
    return image


# --- strips and row ----------------------------------------------------------

TOP_STRIP_HEIGHT = 12


# The window is always 320 pixels wide, so the strips and the row are drawn
# for that width; their only horizontal detail is the outermost column, which
# closes the frame at the window's sides and stays one pixel wide if stretched.

def top_strip():
    column = strip_column(TOP_STRIP_HEIGHT)
    return horizontal_band(320, column, darker(column, 0.18))


def bottom_strip():
    column = strip_column(6)
    return horizontal_band(320, column, darker(column, 0.18))


def row_background():
    column = [mix(ROW_TOP, ROW_BOTTOM, i / 11) for i in range(12)]
    column.append(ROW_SEPARATOR)
    return horizontal_band(320, column, [FRAME_SIDE] * len(column))


def strip_at(height, scale):
    colour = lambda y: strip_colour(y, height)
    return scaled_band(320, height, colour, lambda y: mix(colour(y), (0, 0, 0), 0.18), scale)


def row_background_at(scale):
    return scaled_band(320, 13, row_colour, lambda y: FRAME_SIDE, scale)


# --- caption buttons ---------------------------------------------------------
# Glyphs are pixel maps: "#" is the glyph; its shadow falls one pixel down and
# right. Buttons sit at y 2 on the top strip, so their background is the
# strip's own column from row 2 on: they blend in seamlessly.

GLYPHS = {
    "min": [
        "........",
        "........",
        "........",
        "........",
        "........",
        "######..",
        "######..",
        "........",
    ],
    "opt": [
        "..#.#...",
        ".#####..",
        "##...##.",
        ".#...#..",
        "##...##.",
        ".#####..",
        "..#.#...",
        "........",
    ],
    "close": [
        "........",
        "##...##.",
        ".##.##..",
        "..###...",
        ".##.##..",
        "##...##.",
        "........",
        "........",
    ],
    # The day schedule's way to the day before and the day after: chevrons
    # of the close glyph's weight, on the same rows.
    "prevday": [
        "........",
        "....##..",
        "...##...",
        "..##....",
        "...##...",
        "....##..",
        "........",
        "........",
    ],
    "nextday": [
        "........",
        "..##....",
        "...##...",
        "....##..",
        "...##...",
        "..##....",
        "........",
        "........",
    ],
    "menu": [
        "........................",
        "....#######.............",
        ".............#####......",
        "....#######...###.......",
        "...............#........",
        "....#######.............",
        "........................",
        "........................",
    ],
}


def button(name, top=2):
    rows = GLYPHS[name]
    width, height = len(rows[0]), len(rows)
    column = strip_column(TOP_STRIP_HEIGHT)[top:top + height]
    image = horizontal_band(width, column)

    def on(x, y):
        return 0 <= y < height and 0 <= x < width and rows[y][x] == "#"

    for y in range(height):
        for x in range(width):
            if on(x, y):
                image.putpixel((x, y), GLYPH)
            elif on(x - 1, y - 1):
                image.putpixel((x, y), mix(column[y], (0, 0, 0), GLYPH_SHADOW_DEPTH))
    return image


# The glyphs as shapes, in the 1x pixels of the maps above, for the finer
# ratios: a pixel map only enlarged would show its steps. Strokes are lines
# (points, width), solids polygons and rectangles.
def _teeth():
    """The gear's eight teeth, two each side of every axis."""
    teeth = []
    for axis in range(4):
        for side in (-1, 1):
            angle = math.radians(axis * 90 + side * 19)
            ux, uy = math.sin(angle), -math.cos(angle)     # outwards
            vx, vy = -uy, ux                               # across
            r0, r1, half = 2.2, 3.45, 0.5
            cx, cy = 3.5, 3.5
            teeth.append([(cx + ux * r + vx * h * half, cy + uy * r + vy * h * half)
                          for r, h in ((r0, -1), (r1, -1), (r1, 1), (r0, 1))])
    return teeth


GLYPH_SHAPES = {
    "min": dict(rectangles=[(0, 5, 6, 7)]),
    "close": dict(lines=[([(0.95, 1.45), (6.05, 5.55)], 1.45), ([(6.05, 1.45), (0.95, 5.55)], 1.45)]),
    "prevday": dict(lines=[([(5.2, 1.3), (3.0, 3.5), (5.2, 5.7)], 1.45)]),
    "nextday": dict(lines=[([(2.8, 1.3), (5.0, 3.5), (2.8, 5.7)], 1.45)]),
    "opt": dict(rings=[((3.5, 3.5), 2.55, 1.45)], polygons=_teeth()),
    "menu": dict(rectangles=[(4, 1, 11, 2), (4, 3, 11, 4), (4, 5, 11, 6)],
                 polygons=[[(13, 2), (18, 2), (15.5, 4.6)]]),
}


def glyph_mask(name, size, unit):
    """The glyph's coverage on a canvas of size (in supersampled pixels), unit
    of them to a 1x pixel."""
    shape = GLYPH_SHAPES[name]
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    for x0, y0, x1, y1 in shape.get("rectangles", []):
        draw.rectangle((x0 * unit, y0 * unit, x1 * unit - 1, y1 * unit - 1), fill=255)
    for points in shape.get("polygons", []):
        draw.polygon([(x * unit, y * unit) for x, y in points], fill=255)
    for points, width in shape.get("lines", []):
        scaled_points = [(x * unit, y * unit) for x, y in points]
        draw.line(scaled_points, fill=255, width=round(width * unit), joint="curve")
    for (cx, cy), outer, inner in shape.get("rings", []):
        draw.ellipse(((cx - outer) * unit, (cy - outer) * unit, (cx + outer) * unit, (cy + outer) * unit), fill=255)
        draw.ellipse(((cx - inner) * unit, (cy - inner) * unit, (cx + inner) * unit, (cy + inner) * unit), fill=0)
    return mask


def button_at(name, scale, top=2):
    """At 1x the pixel map itself; finer, the glyph's shape drawn on as many
    device pixels, with its shadow one 1x pixel down and right."""
    if scale == 1:
        return button(name, top)
    rows = GLYPHS[name]
    width, height = len(rows[0]), len(rows)
    w, h = scaled(width, scale), scaled(height, scale)
    fine = 8
    unit = fine * h / height
    big = (w * fine, h * fine)
    glyph = glyph_mask(name, big, unit).resize((w, h), Image.BOX)
    shadow = Image.new("L", big, 0)
    shadow.paste(glyph_mask(name, big, unit), (round(unit), round(unit)))
    shadow = shadow.resize((w, h), Image.BOX)
    image = Image.new("RGB", (w, h))
    for py in range(h):
        background = strip_colour((py + 0.5) * height / h + top, TOP_STRIP_HEIGHT)
        for px in range(w):
            g = glyph.getpixel((px, py)) / 255
            d = shadow.getpixel((px, py)) / 255 * (1 - g)
            colour = mix(background, (0, 0, 0), GLYPH_SHADOW_DEPTH * d)
            image.putpixel((px, py), mix(colour, GLYPH, g))
    return image


# --- icons -------------------------------------------------------------------
# Drawn SUPER times larger and boxed down, with edges on whole pixels where
# they should stay sharp. The program icon is a small TV whose screen shows a
# clock face: "what is on, and when".

SUPER = 16

TV_BODY_TOP = rgb("#5b7596")
TV_BODY_BOTTOM = rgb("#32455f")
TV_SCREEN_TOP = rgb("#7cbcf0")
TV_SCREEN_BOTTOM = rgb("#2c6cb8")
TV_STAND = rgb("#42587a")
CLOCK_FACE = rgb("#ffffff")
CLOCK_RIM = rgb("#1d4f8c")
CLOCK_HANDS = rgb("#1f3550")
CLOCK_ACCENT = rgb("#e0483a")      # second hand, on the largest size

INFO_TOP = rgb("#5ea6ec")
INFO_BOTTOM = rgb("#1b5cab")
INFO_RIM = rgb("#154a8a")

# Per size: body box, corner radius, bezel, stand (neck box, foot box),
# clock centre and radius, rim width, hand width and lengths (hour, minute).
TV_LAYOUT = {
    16: dict(body=(0, 1, 15, 14), radius=2, bezel=1,
             neck=None, foot=(4, 14, 11, 16),
             clock=(7.5, 7.5, 4.5), rim=0, hand=1, hour=3.5, minute=3.5),
    22: dict(body=(0, 1, 21, 20), radius=3, bezel=2,
             neck=None, foot=(6, 20, 15, 22),
             clock=(10.5, 10.5, 6.0), rim=1, hand=1, hour=3.5, minute=4.5),
    32: dict(body=(1, 2, 31, 26), radius=4, bezel=2,
             neck=(13, 26, 19, 28), foot=(8, 28, 24, 30),
             clock=(16, 14, 9), rim=1.5, hand=2, hour=5, minute=7),
    48: dict(body=(1, 3, 46, 40), radius=5, bezel=3,
             neck=(20, 40, 27, 42), foot=(12, 42, 35, 45),
             clock=(23.5, 21.5, 13.5), rim=2, hand=3, hour=7, minute=10),
    256: dict(body=(8, 22, 248, 206), radius=26, bezel=14,
              neck=(106, 206, 150, 222), foot=(66, 222, 190, 238),
              clock=(128, 114, 68), rim=9, hand=14, hour=36, minute=52),
}

# The sizes only the desktop's icon theme needs (installed, not compiled in);
# with those above they make the usual hicolor set 16 to 256.
HICOLOR_ONLY_LAYOUT = {
    24: dict(body=(0, 2, 24, 20), radius=3, bezel=2,
             neck=None, foot=(7, 20, 17, 23),
             clock=(12, 11, 6), rim=1, hand=2, hour=4, minute=5),
    64: dict(body=(2, 6, 62, 52), radius=7, bezel=4,
             neck=(27, 52, 37, 56), foot=(17, 56, 47, 60),
             clock=(32, 29, 17), rim=2.5, hand=4, hour=9, minute=13),
    128: dict(body=(4, 11, 124, 103), radius=13, bezel=7,
              neck=(53, 103, 75, 111), foot=(33, 111, 95, 119),
              clock=(64, 57, 34), rim=4.5, hand=7, hour=18, minute=26),
}
TV_LAYOUT_ALL = {**TV_LAYOUT, **HICOLOR_ONLY_LAYOUT}


def pixel_box(box, unit=SUPER):
    """A box of pixel edges (x0, y0, x1, y1) as PIL's inclusive box, enlarged."""
    x0, y0, x1, y1 = (v * unit for v in box)
    return (x0, y0, x1 - 1, y1 - 1)


def scaled_layout(layout, factor):
    """A layout's every length times factor."""
    def scale(value):
        if value is None:
            return None
        if isinstance(value, tuple):
            return tuple(v * factor for v in value)
        return value * factor
    return {key: scale(value) for key, value in layout.items()}


def tv_layout(size):
    """The set's layout for a size: its own, else the next larger one's made
    smaller."""
    if size in TV_LAYOUT_ALL:
        return TV_LAYOUT_ALL[size]
    base = min(s for s in TV_LAYOUT_ALL if s > size)
    return scaled_layout(TV_LAYOUT_ALL[base], size / base)


def vertical_gradient(size, box, top, bottom, radius):
    """An RGBA layer with a rounded box filled top-to-bottom from top to bottom."""
    x0, y0, x1, y1 = box
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    fill = Image.new("RGBA", size, (0, 0, 0, 0))
    height = max(y1 - y0, 1)
    fill_draw = ImageDraw.Draw(fill)
    for y in range(int(y0), int(y1) + 1):
        fill_draw.line([(x0, y), (x1, y)],
                       fill=mix(top, bottom, min(max((y - y0) / height, 0), 1)) + (255,))
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    layer.paste(fill, (0, 0), mask)
    return layer


def hand_line(draw, cx, cy, degrees, length, width, colour):
    """A clock hand from the centre, degrees clockwise from 12, round ends."""
    angle = math.radians(degrees)
    ex, ey = cx + math.sin(angle) * length, cy - math.cos(angle) * length
    draw.line([(cx, cy), (ex, ey)], fill=colour, width=round(width))
    for x, y in ((cx, cy), (ex, ey)):
        draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=colour)


def tv_icon(size):
    g = tv_layout(size)
    big = (size * SUPER, size * SUPER)
    image = Image.new("RGBA", big, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    # Stand under the set.
    if g["neck"]:
        draw.rectangle(pixel_box(g["neck"]), fill=TV_STAND)
    foot = pixel_box(g["foot"])
    draw.rounded_rectangle(foot, radius=(foot[3] - foot[1]) // 2, fill=TV_STAND)

    # Body and screen.
    body = pixel_box(g["body"])
    radius = g["radius"] * SUPER
    image.alpha_composite(vertical_gradient(big, body, TV_BODY_TOP, TV_BODY_BOTTOM, radius))
    bezel = g["bezel"] * SUPER
    screen = (body[0] + bezel, body[1] + bezel, body[2] - bezel, body[3] - bezel)
    screen_radius = max(radius - bezel, SUPER // 2)
    image.alpha_composite(vertical_gradient(big, screen, TV_SCREEN_TOP, TV_SCREEN_BOTTOM,
                                            screen_radius))
    draw = ImageDraw.Draw(image)
    if size >= 32:
        # Soft glare across the upper left of the screen.
        glare = Image.new("RGBA", big, (0, 0, 0, 0))
        mask = Image.new("L", big, 0)
        ImageDraw.Draw(mask).rounded_rectangle(screen, radius=screen_radius, fill=255)
        sx0, sy0, sx1, sy1 = screen
        ImageDraw.Draw(glare).polygon(
            [(sx0, sy0), (sx0 + (sx1 - sx0) * 0.62, sy0), (sx0, sy0 + (sy1 - sy0) * 0.55)],
            fill=(255, 255, 255, 46))
        clear = Image.new("RGBA", big, (0, 0, 0, 0))
        clear.paste(glare, (0, 0), mask)
        image.alpha_composite(clear)
        draw = ImageDraw.Draw(image)

    # Clock face.
    cx, cy, r = (v * SUPER for v in g["clock"])
    if g["rim"]:
        draw.ellipse((cx - r, cy - r, cx + r - 1, cy + r - 1), fill=CLOCK_RIM)
        inner = r - g["rim"] * SUPER
    else:
        inner = r
    draw.ellipse((cx - inner, cy - inner, cx + inner - 1, cy + inner - 1), fill=CLOCK_FACE)
    w = g["hand"] * SUPER
    hour = g["hour"] * SUPER
    minute = g["minute"] * SUPER
    if size >= 48:
        ticks = 12 if size >= 128 else 4
        for i in range(ticks):
            angle = math.radians(i * 360 / ticks)
            major = i % (ticks // 4) == 0
            length = (0.16 if major else 0.09) * inner
            out = inner * 0.9
            draw.line([(cx + math.sin(angle) * out, cy - math.cos(angle) * out),
                       (cx + math.sin(angle) * (out - length),
                        cy - math.cos(angle) * (out - length))],
                      fill=mix(CLOCK_HANDS, CLOCK_FACE, 0.35 if major else 0.55),
                      width=round(w * (0.55 if major else 0.35)))
    # A quarter past twelve on every size.
    if size < 128:
        # Whole-pixel hands stay sharp.
        half = w / 2
        draw.rectangle((cx - half, cy - hour, cx + half - 1, cy + half - 1), fill=CLOCK_HANDS)
        draw.rectangle((cx - half, cy - half, cx + minute - 1, cy + half - 1), fill=CLOCK_HANDS)
    else:
        hand_line(draw, cx, cy, 7.5, hour, w, CLOCK_HANDS)
        hand_line(draw, cx, cy, 90, minute, w * 0.8, CLOCK_HANDS)
        hand_line(draw, cx, cy, 215, minute * 1.02, w * 0.22, CLOCK_ACCENT)
        dot = w * 0.75
        draw.ellipse((cx - dot, cy - dot, cx + dot, cy + dot), fill=CLOCK_HANDS)
        pin = w * 0.28
        draw.ellipse((cx - pin, cy - pin, cx + pin, cy + pin), fill=CLOCK_ACCENT)

    return image.resize((size, size), Image.BOX)


def tv_svg():
    """The program icon as SVG, from the 256-pixel layout, for the icon theme's
    scalable size."""
    g = TV_LAYOUT[256]
    hexc = lambda c: "#%02x%02x%02x" % c
    x0, y0, x1, y1 = g["body"]
    r, bezel = g["radius"], g["bezel"]
    sx0, sy0, sx1, sy1 = x0 + bezel, y0 + bezel, x1 - bezel, y1 - bezel
    sr = max(r - bezel, 0.5)
    cx, cy, cr = g["clock"]
    inner = cr - g["rim"]
    w = g["hand"]
    nx0, ny0, nx1, ny1 = g["neck"]
    fx0, fy0, fx1, fy1 = g["foot"]
    out = []
    add = out.append
    add('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">')
    add('<title>Kavalo</title>')
    add('<defs>')
    add('<linearGradient id="body" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
        % (hexc(TV_BODY_TOP), hexc(TV_BODY_BOTTOM)))
    add('<linearGradient id="screen" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
        % (hexc(TV_SCREEN_TOP), hexc(TV_SCREEN_BOTTOM)))
    add('<clipPath id="screenclip"><rect x="%g" y="%g" width="%g" height="%g" rx="%g"/></clipPath>'
        % (sx0, sy0, sx1 - sx0, sy1 - sy0, sr))
    add('</defs>')
    add('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
        % (nx0, ny0, nx1 - nx0, ny1 - ny0, hexc(TV_STAND)))
    add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
        % (fx0, fy0, fx1 - fx0, fy1 - fy0, (fy1 - fy0) / 2, hexc(TV_STAND)))
    add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#body)"/>'
        % (x0, y0, x1 - x0, y1 - y0, r))
    add('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#screen)"/>'
        % (sx0, sy0, sx1 - sx0, sy1 - sy0, sr))
    add('<polygon clip-path="url(#screenclip)" fill="#ffffff" fill-opacity="0.18" points="%g,%g %g,%g %g,%g"/>'
        % (sx0, sy0, sx0 + (sx1 - sx0) * 0.62, sy0, sx0, sy0 + (sy1 - sy0) * 0.55))
    add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, cr, hexc(CLOCK_RIM)))
    add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, inner, hexc(CLOCK_FACE)))
    for i in range(12):
        angle = math.radians(i * 30)
        major = i % 3 == 0
        length = (0.16 if major else 0.09) * inner
        o = inner * 0.9
        add('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%.2f"/>'
            % (cx + math.sin(angle) * o, cy - math.cos(angle) * o,
               cx + math.sin(angle) * (o - length), cy - math.cos(angle) * (o - length),
               hexc(mix(CLOCK_HANDS, CLOCK_FACE, 0.35 if major else 0.55)),
               w * (0.55 if major else 0.35)))

    def hand(degrees, length, width, colour):
        a = math.radians(degrees)
        add('<line x1="%g" y1="%g" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%.2f" '
            'stroke-linecap="round"/>'
            % (cx, cy, cx + math.sin(a) * length, cy - math.cos(a) * length, hexc(colour), width))

    hand(7.5, g["hour"], w, CLOCK_HANDS)
    hand(90, g["minute"], w * 0.8, CLOCK_HANDS)
    hand(215, g["minute"] * 1.02, w * 0.22, CLOCK_ACCENT)
    add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, w * 0.75, hexc(CLOCK_HANDS)))
    add('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, w * 0.28, hexc(CLOCK_ACCENT)))
    add('</svg>')
    return "\n".join(out) + "\n"


INFO_LAYOUT = {
    # circle box, rim width, dot box, stem box, serif box (left of the stem's
    # top) and foot box, in pixels.
    16: dict(circle=(0, 0, 16, 16), rim=1, dot=(7, 3, 9, 5), stem=(7, 6, 9, 12),
             serif=(6, 6, 7, 7), foot=(6, 11, 10, 12)),
    32: dict(circle=(0, 0, 32, 32), rim=1.5, dot=(14, 6, 18, 10), stem=(14, 12, 18, 24),
             serif=(12, 12, 14, 14), foot=(12, 23, 20, 25)),
}


def info_icon(size):
    if size in INFO_LAYOUT:
        g = INFO_LAYOUT[size]
    else:
        base = max(s for s in INFO_LAYOUT if size % s == 0 or size * 2 % s == 0)
        g = scaled_layout(INFO_LAYOUT[base], size / base)
    big = (size * SUPER, size * SUPER)
    circle = pixel_box(g["circle"])
    image = Image.new("RGBA", big, (0, 0, 0, 0))
    ImageDraw.Draw(image).ellipse(circle, fill=INFO_RIM)
    rim = g["rim"] * SUPER
    inner = (circle[0] + rim, circle[1] + rim, circle[2] - rim, circle[3] - rim)
    mask = Image.new("L", big, 0)
    ImageDraw.Draw(mask).ellipse(inner, fill=255)
    fill = vertical_gradient(big, inner, INFO_TOP, INFO_BOTTOM, 0)
    image.paste(fill, (0, 0), mask)
    draw = ImageDraw.Draw(image)
    # A soft highlight in the upper half.
    glow = Image.new("RGBA", big, (0, 0, 0, 0))
    gx0, gy0, gx1, gy1 = inner
    width = gx1 - gx0
    ImageDraw.Draw(glow).ellipse((gx0 + width * 0.18, gy0 + width * 0.04,
                                  gx1 - width * 0.18, gy0 + width * 0.5),
                                 fill=(255, 255, 255, 48))
    image.alpha_composite(glow)
    draw = ImageDraw.Draw(image)
    white = (255, 255, 255, 255)
    for key in ("stem", "serif", "foot"):
        draw.rectangle(pixel_box(g[key]), fill=white)
    dot = pixel_box(g["dot"])
    if size < 32:
        draw.rectangle(dot, fill=white)     # a round dot of 2 pixels only blurs
    else:
        draw.ellipse(dot, fill=white)
    return image.resize((size, size), Image.BOX)


# --- tray icon ---------------------------------------------------------------
# The notification area's own picture: the set seen from the front with its
# aerials, in the strip's blues, its screen a list of rows with the red dot
# of "on air". 32 x 32 in 16 colours, one of them transparent, as the old
# 16-colour icons were: edges are whole pixels so none needs a half tone.

TRAY_COLOURS = 16
TRAY_AERIAL = rgb("#36557b")
TRAY_ROW = rgb("#f6f9fc")
TRAY_ROW_DIM = rgb("#bcd6f2")
TRAY_ON_AIR = rgb("#e0483a")


def tray_icon(scale=1):
    size = scaled(32, scale)
    unit = SUPER * scale
    big = (size * SUPER, size * SUPER)

    def pixel_box(box):
        return globals()["pixel_box"](box, unit)

    image = Image.new("RGBA", big, (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    w = round(2 * unit)
    # Aerials: a V from the top's middle, round tips.
    for tip in ((7, 1), (25, 1)):
        draw.line([(16 * unit, 9 * unit), (tip[0] * unit, tip[1] * unit + unit)],
                  fill=TRAY_AERIAL, width=w)
        draw.ellipse(pixel_box((tip[0] - 1, tip[1], tip[0] + 1, tip[1] + 2)), fill=TRAY_AERIAL)
    body = pixel_box((1, 8, 31, 31))
    image.alpha_composite(vertical_gradient(big, body, STRIP_TOP, STRIP_EDGE, 3 * unit))
    screen = pixel_box((4, 11, 28, 28))
    image.alpha_composite(vertical_gradient(big, screen, TV_SCREEN_TOP, TV_SCREEN_BOTTOM, unit))
    draw = ImageDraw.Draw(image)
    # Three rows of the list: the first on air, marked red; the others dimmer.
    draw.ellipse(pixel_box((5.5, 12.5, 10.5, 17.5)), fill=TRAY_ON_AIR)
    draw.rectangle(pixel_box((12, 14, 26, 16)), fill=TRAY_ROW)
    draw.rectangle(pixel_box((6, 19, 26, 21)), fill=TRAY_ROW_DIM)
    draw.rectangle(pixel_box((6, 23, 22, 25)), fill=TRAY_ROW_DIM)
    # The palette is chosen, not guessed: the marks' own colours and even
    # steps of the two gradients, so the red dot stays red.
    chosen = [TRAY_ON_AIR, TRAY_ROW, TRAY_ROW_DIM, TRAY_AERIAL]
    chosen += [mix(STRIP_TOP, STRIP_EDGE, i / 4) for i in range(5)]
    chosen += [mix(TV_SCREEN_TOP, TV_SCREEN_BOTTOM, i / 5) for i in range(6)]
    return sixteen_colours(image.resize((size, size), Image.BOX), chosen)


def sixteen_colours(image, chosen=None):
    """An RGBA picture as 16 colours, the last one transparent: a hard mask,
    then the opaque pixels in the chosen colours, or in the 15 that fit best."""
    mask = image.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    solid = Image.new("RGB", image.size, STRIP_BOTTOM)
    solid.paste(image.convert("RGB"), (0, 0), image.getchannel("A"))
    if chosen:
        assert len(chosen) == TRAY_COLOURS - 1
        palette = [value for colour in chosen for value in colour]
        palette += [0, 0, 0] * (256 - len(chosen))
        reference = Image.new("P", (1, 1))
        reference.putpalette(palette)
        opaque = solid.quantize(palette=reference, dither=Image.Dither.NONE)
    else:
        # Only the pixels that stay opaque choose the colours.
        kept = [solid.getpixel((x, y)) for y in range(image.height) for x in range(image.width)
                if mask.getpixel((x, y))]
        sample = Image.new("RGB", (len(kept), 1))
        sample.putdata(kept)
        reference = sample.quantize(colors=TRAY_COLOURS - 1, method=Image.Quantize.MEDIANCUT,
                                    dither=Image.Dither.NONE)
        opaque = solid.quantize(palette=reference, dither=Image.Dither.NONE)
    clear = TRAY_COLOURS - 1
    palette = opaque.getpalette()[:3 * clear] + [0, 0, 0] * (256 - clear)
    opaque.putpalette(palette)
    pixels = opaque.load()
    for y in range(image.height):
        for x in range(image.width):
            if mask.getpixel((x, y)) == 0:
                pixels[x, y] = clear
    opaque.info["transparency"] = clear
    return opaque


def about_icon(scale=1):
    """The program's set with its clock, as the about box's 16-colour picture."""
    return sixteen_colours(tv_icon(scaled(32, scale)))


def draw_scaled(scale):
    """Every picture but the program icon's sizes, for a device pixel ratio."""
    pictures = {
        "topstrip.png": strip_at(TOP_STRIP_HEIGHT, scale),
        "bottomstrip.png": strip_at(6, scale),
        "rowback.png": row_background_at(scale),
    }
    for name in ("min", "opt", "close", "prevday", "nextday", "menu"):
        pictures[name + "button.png"] = button_at(name, scale)
    for size in sorted(INFO_LAYOUT):
        pictures["info-%d.png" % size] = info_icon(scaled(size, scale))
    pictures["tray-32.png"] = tray_icon(scale)
    pictures["about-32.png"] = about_icon(scale)
    return pictures


# --- preview -----------------------------------------------------------------

SAMPLE_ROWS = [
    ("ETV", "21:30", "Aktuaalne kaamera"),
    ("ETV2", "21:05", "Muusikaline puhvet: Õhtune jätkulugu"),
    ("Kanal 2", "20:00", "Reporter"),
    ("TV3", "21:00", "Õnne 13"),
    ("Duo 3", "----", "Saateid ei ole"),
    ("TV6", "19:45", "Jalgpall: Eesti - Soome"),
]

DAY_ROWS = [
    ("06:00", "Terevisioon"), ("10:00", "Ringvaade suvel"),
    ("12:00", "Päevauudised"), ("18:00", "Õnne 13"),
    ("19:00", "Aktuaalne kaamera"), ("19:35", "Ilm"),
    ("21:30", "Pealtnägija"), ("23:10", "Öökino: Tõde ja õigus"),
]


def preview_font():
    for path in ("/usr/share/fonts/truetype/msttcorefonts/Tahoma.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, 11)
    return ImageFont.load_default()


def fit(draw, font, text, width):
    if draw.textlength(text, font=font) <= width:
        return text
    while text and draw.textlength(text + "...", font=font) > width:
        text = text[:-1]
    return text + "..."


def window(pictures, rows, buttons, font):
    """rows: list of lists of (left, width, text, colour)."""
    height = 13 * len(rows) + 18
    image = Image.new("RGB", (320, height), (255, 255, 255))
    image.paste(pictures["topstrip.png"], (0, 0))
    image.paste(pictures["bottomstrip.png"], (0, height - 6))
    draw = ImageDraw.Draw(image)
    for i, cells in enumerate(rows):
        top = 12 + 13 * i
        image.paste(pictures["rowback.png"], (0, top))
        for left, width, text, colour in cells:
            draw.text((left, top), fit(draw, font, text, width), font=font,
                      fill=colour, anchor="la")
    for name, x in buttons:
        image.paste(pictures[name], (x, 2))
    return image


def mockup(pictures):
    font = preview_font()
    black, red = (0, 0, 0), (255, 0, 0)
    main_rows = [[(6, 70, n, black), (76, 30, t, black), (106, 208, s, black)]
                 for n, t, s in SAMPLE_ROWS]
    main = window(pictures, main_rows,
                  [("menubutton.png", 274), ("optbutton.png", 300),
                   ("minbutton.png", 310)], font)
    day_rows = []
    for i, (t, s) in enumerate(DAY_ROWS):
        colour = red if i == 4 else black
        day_rows.append([(6, 30, t, colour), (36, 278, s, colour)])
    day = window(pictures, day_rows, [("prevdaybutton.png", 283), ("nextdaybutton.png", 294),
                                      ("closebutton.png", 305)], font)
    height = max(main.height, day.height) + 40
    desktop = Image.new("RGB", (320 * 2 + 60, 2 * height), rgb("#8a9aa8"))
    desktop.paste(rgb("#f4f4f4"), (0, height, desktop.width, 2 * height))
    for top in (0, height):
        desktop.paste(main, (20, top + 20))
        desktop.paste(day, (360, top + 20))
    return desktop


def icon_sheet(pictures):
    """Every icon at its own size on a light, a mid and a dark background."""
    names = sorted((n for n in pictures if n.startswith(("kavalo-", "info-", "tray-", "about-")) and "@" not in n),
                   key=lambda n: (n.split("-")[0], int(n.split("-")[1][:-4])))
    width = sum(pictures[n].width + 8 for n in names) + 8
    band = max(pictures[n].height for n in names) + 16
    sheet = Image.new("RGBA", (width, 3 * band), (0, 0, 0, 255))
    for i, colour in enumerate(("#f0f0f0", "#8a9aa8", "#202833")):
        sheet.paste(rgb(colour) + (255,), (0, i * band, width, (i + 1) * band))
        x = 8
        for name in names:
            icon = pictures[name].convert("RGBA")
            sheet.alpha_composite(icon, (x, i * band + 8))
            x += icon.width + 8
    return sheet.convert("RGB")


# The sizes the windows are laid out for.
SIZES = {
    "topstrip.png": (320, 12), "bottomstrip.png": (320, 6), "rowback.png": (320, 13),
    "minbutton.png": (8, 8), "optbutton.png": (8, 8), "closebutton.png": (8, 8),
    "prevdaybutton.png": (8, 8), "nextdaybutton.png": (8, 8),
    "menubutton.png": (24, 8),
    "kavalo-16.png": (16, 16), "kavalo-22.png": (22, 22), "kavalo-32.png": (32, 32),
    "kavalo-48.png": (48, 48), "kavalo-256.png": (256, 256),
    "info-16.png": (16, 16), "info-32.png": (32, 32),
    "tray-32.png": (32, 32), "about-32.png": (32, 32),
}


def draw_all():
    pictures = {
        "topstrip.png": top_strip(),
        "bottomstrip.png": bottom_strip(),
        "rowback.png": row_background(),
        "minbutton.png": button("min"),
        "optbutton.png": button("opt"),
        "closebutton.png": button("close"),
        "prevdaybutton.png": button("prevday"),
        "nextdaybutton.png": button("nextday"),
        "menubutton.png": button("menu"),
    }
    for size in sorted(TV_LAYOUT):
        pictures["kavalo-%d.png" % size] = tv_icon(size)
    for size in sorted(INFO_LAYOUT):
        pictures["info-%d.png" % size] = info_icon(size)
    pictures["tray-32.png"] = tray_icon()
    pictures["about-32.png"] = about_icon()
    assert pictures.keys() == SIZES.keys()
    for name, image in pictures.items():
        assert image.size == SIZES[name], (name, image.size)
    # The layout drawn for 1x is the picture itself.
    for name, image in draw_scaled(1).items():
        assert image.tobytes() == pictures[name].tobytes(), name
    for scale in SCALES:
        for name, image in draw_scaled(scale).items():
            width, height = SIZES[name]
            assert image.size == (scaled(width, scale), scaled(height, scale)), (name, scale, image.size)
            pictures[scale_name(name, scale)] = image
    for name, image in pictures.items():
        # Skin pictures are opaque 24-bit; icons keep their alpha; the tray's
        # is 16 colours with one of them transparent.
        if name.startswith(("tray-", "about-")):
            assert image.mode == "P" and len(image.getcolors()) <= TRAY_COLOURS, name
        else:
            assert image.mode == ("RGBA" if name.startswith(("kavalo-", "info-")) else "RGB"), name
    return pictures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=RESOURCES)
    parser.add_argument("--hicolor", default=HICOLOR,
                        help="where the icon sizes that only the icon theme needs go")
    parser.add_argument("--preview")
    args = parser.parse_args()

    pictures = draw_all()
    os.makedirs(args.out, exist_ok=True)
    for name, image in pictures.items():
        if image.mode == "P":
            image.save(os.path.join(args.out, name), optimize=True, bits=4,
                       transparency=image.info["transparency"])
        else:
            image.save(os.path.join(args.out, name), optimize=True)
    os.makedirs(args.hicolor, exist_ok=True)
    for size in sorted(HICOLOR_ONLY_LAYOUT):
        icon = tv_icon(size)
        assert icon.size == (size, size) and icon.mode == "RGBA"
        icon.save(os.path.join(args.hicolor, "kavalo-%d.png" % size), optimize=True)
    with open(os.path.join(args.hicolor, "kavalo.svg"), "w", encoding="utf-8") as svg:
        svg.write(tv_svg())
        # Shown on the preview's icon sheet with the others.
        if args.preview:
            pictures["kavalo-%d.png" % size] = icon
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        for name, image in pictures.items():
            big = image.convert("RGBA").resize((image.width * 8, image.height * 8), Image.NEAREST)
            big.save(os.path.join(args.preview, "x8-" + name))
        sheet = icon_sheet(pictures)
        sheet.save(os.path.join(args.preview, "icons-1x.png"))
        sheet.resize((sheet.width * 4, sheet.height * 4), Image.NEAREST).save(
            os.path.join(args.preview, "icons-4x.png"))
        shot = mockup(pictures)
        shot.save(os.path.join(args.preview, "mockup-1x.png"))
        shot.resize((shot.width * 3, shot.height * 3), Image.NEAREST).save(
            os.path.join(args.preview, "mockup-3x.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
