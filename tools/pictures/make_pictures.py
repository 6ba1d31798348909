#!/usr/bin/env python3
"""Draws the level pictures that the leaf carpets reproduce.

Every picture is drawn here from simple shapes, so this script is the source of
assets/images/level<L>_area<A>.png: running it again rewrites the same bytes.

    python3 tools/pictures/make_pictures.py                  # write the PNGs
    python3 tools/pictures/make_pictures.py --check          # compare, write nothing
    python3 tools/pictures/make_pictures.py --preview /tmp/p # also write 8x previews

Standard library only: the PNG encoder is at the bottom of the file.
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

# The areas have the pictures' 2:3 shape; each pixel covers a leaf or a little more.
WIDTH = 27
HEIGHT = 40
CENTRE_X = WIDTH / 2

MIN_COLOURS = 6
MAX_COLOURS = 12
PREVIEW_SCALE = 8

REPO_ROOT = Path(__file__).resolve().parents[2]
DEFAULT_OUT = REPO_ROOT / "assets" / "images"


def rgb(hex_code):
    """'#RRGGBB' -> (r, g, b) bytes."""
    hex_code = hex_code.lstrip("#")
    return tuple(int(hex_code[i:i + 2], 16) for i in (0, 2, 4))


# Shared colours. The outline is a warm near-black: pure black reads as holes in
# the carpet once some leaves are missing.
INK = rgb("#2A1E1C")
WHITE = rgb("#FFFFFF")


# ---------------------------------------------------------------------------
# Shapes: predicates over continuous picture coordinates (x right, y down, the
# canvas spans 0..WIDTH x 0..HEIGHT). A pixel belongs to a shape when its centre
# does.

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, degrees=0.0):
    cos_a = math.cos(math.radians(degrees))
    sin_a = math.sin(math.radians(degrees))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = dx * cos_a + dy * sin_a
        v = -dx * sin_a + dy * cos_a
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    """Even-odd fill of a closed polygon given as (x, y) corners."""
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y):
                cross_x = xi + (y - yi) * (xj - xi) / (yj - yi)
                if x < cross_x:
                    result = not result
            j = i
        return result
    return inside


def segment(x0, y0, x1, y1, width):
    """A capsule: every point within width / 2 of the segment."""
    half = width / 2

    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half * half
    return inside


def polyline(points, width):
    return union(*(segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)))


def star_points(cx, cy, outer, inner, count=5, degrees=-90.0):
    points = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(degrees + i * 180.0 / count)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def heart(cx, cy, size):
    """The classic (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0 heart, about 2.3 * size wide,
    lobes up; cy is the height of the dip between the lobes, less a little."""
    def inside(x, y):
        u = (x - cx) / size
        v = -(y - cy) / size
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def intersect(*shapes):
    return lambda x, y: all(s(x, y) for s in shapes)


def below(y_limit):
    return lambda x, y: y >= y_limit


def above(y_limit):
    return lambda x, y: y <= y_limit


def mirrored(make):
    """make(sign) builds the left half with sign -1; the union of both halves is
    symmetric about the canvas centre."""
    return union(make(-1), make(1))


# ---------------------------------------------------------------------------
# Canvas

class Canvas:
    def __init__(self, background):
        self.pixels = [[background] * WIDTH for _ in range(HEIGHT)]

    def mask(self, shape):
        return [[shape(x + 0.5, y + 0.5) for x in range(WIDTH)] for y in range(HEIGHT)]

    def fill(self, shape, colour):
        for y, row in enumerate(self.mask(shape)):
            for x, inside in enumerate(row):
                if inside:
                    self.pixels[y][x] = colour

    def draw(self, shape, colour, outline=INK):
        """Fills the shape and rings its inside edge in the outline colour. The
        ring is 4-connected so that it stays unbroken as a line of leaves."""
        self.fill(shape, colour)
        self.stroke(shape, outline)

    def stroke(self, shape, colour):
        for x, y in self.edge(shape):
            self.pixels[y][x] = colour

    def edge(self, shape):
        """Pixels inside the shape with a neighbour (eight around) outside it.
        Neighbours past the canvas border are tested against the shape as well,
        so shapes cut by the border are not outlined along it."""
        cells = []
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if not shape(x + 0.5, y + 0.5):
                    continue
                if any(not shape(x + dx + 0.5, y + dy + 0.5)
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy):
                    cells.append((x, y))
        return cells

    def put(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.pixels[y][x] = colour

    def line(self, x0, y0, x1, y1, colour):
        """A 4-connected pixel line between pixel cells (x0, y0) and (x1, y1)."""
        dx, dy = abs(x1 - x0), abs(y1 - y0)
        sx = 1 if x1 > x0 else -1
        sy = 1 if y1 > y0 else -1
        x, y = x0, y0
        err = dx - dy
        self.put(x, y, colour)
        while (x, y) != (x1, y1):
            # Step along one axis at a time so diagonal runs have no gaps.
            if 2 * err > -dy and (2 * err >= dx or dx >= dy):
                err -= dy
                x += sx
            else:
                err += dx
                y += sy
            self.put(x, y, colour)

    def stamp(self, rows, x0, y0, palette):
        """Copies a small ASCII grid; characters not in the palette stay as they are."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in palette:
                    self.put(x0 + dx, y0 + dy, palette[ch])

    def stamp_pair(self, rows, x0, y0, palette):
        """Stamps rows at x0 and their mirror image at the mirrored place on the
        right, so left and right features match pixel for pixel."""
        self.stamp(rows, x0, y0, palette)
        self.stamp([row[::-1] for row in rows], WIDTH - x0 - len(rows[0]), y0, palette)

    def colours(self):
        return {c for row in self.pixels for c in row}


def sprinkle(canvas, cells, rows, palette):
    """Stamps one small motif at each (x, y) cell of a fixed list."""
    for x, y in cells:
        canvas.stamp(rows, x, y, palette)


SPARKLE = [".#.", "###", ".#."]
TUFT = ["#.#", ".#."]
LITTLE_HEART = ["##.##", "#####", ".###.", "..#.."]
DAISY = [".#.", "#@#", ".#."]
BUBBLE = [".##.", "#o.#", "#..#", ".##."]
SMALL_BUBBLE = [".#.", "#.#", ".#."]


# ---------------------------------------------------------------------------
# Level 1

def apple():
    grass, tuft = rgb("#72C04A"), rgb("#4E9A34")
    red, dark_red = rgb("#E5332A"), rgb("#A81E22")
    stem, leaf = rgb("#7A4620"), rgb("#2E8B3A")
    c = Canvas(grass)
    sprinkle(c, [(2, 2), (20, 4), (4, 37), (22, 36), (11, 1), (1, 19), (24, 23)],
             TUFT, {"#": tuft})
    c.fill(ellipse(13.5, 35.5, 10.5, 2.2), tuft)
    body = union(circle(9.6, 23.5, 8.6), circle(17.4, 23.5, 8.6), ellipse(13.5, 27, 9, 7.4))
    c.draw(body, red)
    c.fill(minus(body, circle(11.6, 21.6, 10.6)), dark_red)
    c.stroke(body, INK)
    c.fill(ellipse(7.2, 20.0, 1.4, 2.8, -25), WHITE)
    c.draw(polyline([(13.5, 17.0), (13.9, 12.0), (15.3, 7.5)], 2.8), stem)
    c.draw(ellipse(19.4, 10.5, 5.0, 2.6, -28), leaf)
    c.line(16, 12, 21, 9, INK)
    return c


def smiley():
    sky, cloud_shade = rgb("#58BDEB"), rgb("#C9ECFA")
    yellow, orange = rgb("#FFD93B"), rgb("#F5A524")
    tongue, cheek = rgb("#E8434B"), rgb("#FF93A8")
    c = Canvas(sky)
    for cx, cy in ((4.0, 4.0), (23.0, 36.5)):
        puff = union(circle(cx - 2.6, cy + 0.6, 2.4), circle(cx + 0.6, cy - 0.6, 3.0),
                     circle(cx + 3.6, cy + 0.8, 2.2))
        c.fill(puff, WHITE)
        c.fill(intersect(puff, below(cy + 1.6)), cloud_shade)
    face = circle(13.5, 20.0, 12.6)
    c.draw(face, yellow)
    c.fill(minus(face, circle(11.8, 18.2, 12.4)), orange)
    c.stroke(face, INK)
    for sign in (-1, 1):
        c.fill(ellipse(13.5 + sign * 4.2, 15.5, 1.7, 3.0), INK)
        c.fill(ellipse(13.5 + sign * 8.0, 22.5, 2.2, 1.4), cheek)
    # Both eyes catch the light on the same side.
    c.put(8, 14, WHITE)
    c.put(16, 14, WHITE)
    mouth = intersect(circle(13.5, 21.0, 7.4), below(21.5))
    c.fill(mouth, INK)
    c.fill(intersect(circle(13.5, 21.0, 6.0), below(22.6), circle(13.5, 30.5, 4.4)), tongue)
    return c


def big_heart():
    pink, soft = rgb("#FFD3E0"), rgb("#FF9FBE")
    red, dark_red, glint = rgb("#E8283C"), rgb("#A8142A"), rgb("#FF7A88")
    c = Canvas(pink)
    sprinkle(c, [(2, 3), (20, 5), (1, 34), (21, 35), (11, 36)], LITTLE_HEART, {"#": soft})
    sprinkle(c, [(12, 2), (1, 12), (23, 13), (8, 33), (17, 32)], SPARKLE, {"#": WHITE})
    shape = heart(13.5, 17.5, 10.6)
    c.draw(shape, red)
    c.fill(minus(shape, heart(12.0, 16.0, 10.6)), dark_red)
    c.stroke(shape, INK)
    c.fill(ellipse(7.8, 13.0, 2.0, 3.2, 35), glint)
    c.fill(ellipse(7.4, 12.6, 0.9, 1.7, 35), WHITE)
    return c


# ---------------------------------------------------------------------------
# Level 2

def flower():
    sky, grass, dark_grass = rgb("#6CC7F0"), rgb("#5DB843"), rgb("#3D8C2C")
    petal, petal_shade = rgb("#FF5FA2"), rgb("#D63A80")
    yellow, orange = rgb("#FFD23F"), rgb("#F08A1C")
    c = Canvas(sky)
    cloud = union(circle(20.5, 4.0, 2.6), circle(23.5, 3.2, 3.0), circle(26.0, 4.4, 2.2))
    c.fill(cloud, WHITE)
    c.fill(rect(0, 32, WIDTH, HEIGHT), grass)
    sprinkle(c, [(2, 34), (8, 37), (19, 36), (23, 33)], TUFT, {"#": dark_grass})
    c.draw(segment(13.5, 18, 13.5, 40.5, 2.6), dark_grass)
    c.draw(ellipse(8.6, 29.0, 4.6, 2.1, 30), grass)
    c.draw(ellipse(18.4, 25.0, 4.6, 2.1, -30), grass)
    c.line(10, 29, 6, 27, dark_grass)
    c.line(17, 25, 21, 23, dark_grass)
    head_x, head_y = 13.5, 13.0
    petals = union(*(circle(head_x + 6.6 * math.cos(math.radians(a)),
                            head_y + 6.6 * math.sin(math.radians(a)), 3.9)
                     for a in range(0, 360, 45)))
    c.draw(petals, petal)
    c.fill(minus(petals, circle(head_x - 1.2, head_y - 1.2, 9.6)), petal_shade)
    c.stroke(petals, INK)
    for a in range(0, 360, 45):
        c.line(int(head_x + 4.6 * math.cos(math.radians(a))), int(head_y + 4.6 * math.sin(math.radians(a))),
               int(head_x + 7.6 * math.cos(math.radians(a))), int(head_y + 7.6 * math.sin(math.radians(a))),
               petal_shade)
    middle = circle(head_x, head_y, 4.4)
    c.draw(middle, yellow)
    sprinkle(c, [(12, 12), (14, 14), (14, 11), (11, 14)], ["#"], {"#": orange})
    return c


def mushroom():
    lime, ground = rgb("#9DD45A"), rgb("#5FA83A")
    red, dark_red = rgb("#E2302C"), rgb("#A31C1E")
    cream, gills, cheek = rgb("#FFF3D6"), rgb("#E2BE8E"), rgb("#FF93A8")
    c = Canvas(lime)
    c.fill(ellipse(13.5, 40.0, 20.0, 5.5), ground)
    sprinkle(c, [(2, 3), (22, 2), (1, 24), (24, 26), (12, 1)], TUFT, {"#": ground})
    stem = union(polygon([(8.0, 19.0), (19.0, 19.0), (20.2, 33.0), (6.8, 33.0)]),
                 ellipse(13.5, 33.0, 6.7, 2.6))
    c.draw(stem, cream)
    c.fill(intersect(stem, rect(17.2, 0, WIDTH, HEIGHT)), gills)
    c.stroke(stem, INK)
    for sign in (-1, 1):
        c.fill(ellipse(13.5 + sign * 2.6, 25.0, 0.8, 1.4), INK)
        c.fill(ellipse(13.5 + sign * 4.6, 27.8, 1.3, 0.8), cheek)
    c.line(12, 28, 13, 29, INK)
    c.line(13, 29, 15, 28, INK)
    cap = union(intersect(ellipse(13.5, 19.0, 13.4, 14.0), above(19.0)),
                ellipse(13.5, 19.0, 13.4, 2.6))
    c.draw(cap, red)
    c.fill(minus(cap, ellipse(11.5, 17.0, 13.4, 14.0)), dark_red)
    c.draw(ellipse(13.5, 20.0, 11.0, 1.8), gills)
    for cx, cy, r in ((8.0, 11.5, 2.6), (16.5, 8.0, 3.0), (21.5, 15.0, 2.0),
                      (13.5, 15.5, 1.8), (3.8, 17.0, 1.4), (10.5, 5.0, 1.3)):
        c.fill(intersect(cap, circle(cx, cy, r)), WHITE)
    c.stroke(cap, INK)
    return c


def sun():
    blue, cloud_shade, hill = rgb("#3D9BE0"), rgb("#BFE3F7"), rgb("#58B947")
    yellow, orange, cheek = rgb("#FFD23F"), rgb("#F7892A"), rgb("#FF8FA3")
    c = Canvas(blue)
    c.fill(ellipse(4.0, 41.0, 12.0, 6.0), hill)
    c.fill(ellipse(23.0, 42.0, 12.0, 7.0), hill)
    c.stroke(union(ellipse(4.0, 41.0, 12.0, 6.0), ellipse(23.0, 42.0, 12.0, 7.0)), INK)
    cloud = union(circle(5.0, 32.5, 3.0), circle(9.0, 31.0, 3.6), circle(12.6, 33.0, 2.6))
    c.fill(cloud, WHITE)
    c.fill(intersect(cloud, below(34.0)), cloud_shade)
    cloud = union(circle(19.0, 29.5, 2.4), circle(22.4, 28.4, 3.0), circle(25.4, 30.0, 2.2))
    c.fill(cloud, WHITE)
    c.fill(intersect(cloud, below(30.6)), cloud_shade)
    cx, cy = 13.5, 15.5
    for i in range(12):
        a = math.radians(i * 30)
        tip = (cx + 13.0 * math.cos(a), cy + 13.0 * math.sin(a))
        left = (cx + 8.0 * math.cos(a - 0.24), cy + 8.0 * math.sin(a - 0.24))
        right = (cx + 8.0 * math.cos(a + 0.24), cy + 8.0 * math.sin(a + 0.24))
        c.draw(polygon([left, tip, right]), orange if i % 2 else yellow)
    disc = circle(cx, cy, 8.4)
    c.draw(disc, yellow)
    c.fill(minus(disc, circle(cx - 1.3, cy - 1.3, 8.6)), orange)
    c.stroke(disc, INK)
    for sign in (-1, 1):
        c.fill(ellipse(cx + sign * 3.0, cy - 1.6, 0.9, 1.6), INK)
        c.fill(ellipse(cx + sign * 5.0, cy + 1.8, 1.4, 0.9), cheek)
    c.fill(intersect(minus(circle(cx, cy, 4.6), circle(cx, cy - 1.1, 4.6)), below(cy + 1.0)), INK)
    return c


# ---------------------------------------------------------------------------
# Level 3

def fish():
    sea, bubble = rgb("#1E86C8"), rgb("#BFE9FF")
    orange, dark_orange = rgb("#FF8A1A"), rgb("#D9581A")
    sand, weed = rgb("#F2D38B"), rgb("#2FA84F")
    c = Canvas(sea)
    c.fill(union(ellipse(6.0, 41.0, 14.0, 5.0), ellipse(22.0, 42.0, 12.0, 6.0)), sand)
    # Weed without an outline: a thin ring of ink would leave no green inside.
    c.fill(polyline([(3.0, 41.0), (2.0, 37.0), (4.0, 33.5), (2.6, 30.0), (4.0, 27.5)], 2.6), weed)
    c.fill(polyline([(7.0, 41.0), (8.0, 37.0), (6.6, 33.5)], 2.4), weed)
    c.fill(polyline([(23.5, 41.0), (24.5, 36.5), (22.8, 32.5), (24.4, 28.5)], 2.6), weed)
    c.fill(polyline([(19.5, 41.0), (18.6, 38.0), (19.6, 35.5)], 2.2), weed)
    sprinkle(c, [(2, 9), (3, 2), (19, 4)], BUBBLE, {"#": bubble, "o": WHITE})
    sprinkle(c, [(4, 13), (7, 6), (22, 9)], SMALL_BUBBLE, {"#": bubble})
    fin_top = polygon([(8.0, 15.5), (13.0, 10.5), (18.0, 11.0), (18.5, 15.5)])
    fin_low = polygon([(11.0, 24.5), (14.5, 28.5), (17.0, 24.0)])
    tail = polygon([(19.0, 20.0), (26.5, 13.0), (25.0, 20.0), (26.5, 27.5)])
    for part in (fin_top, fin_low, tail):
        c.draw(part, dark_orange)
    body = ellipse(12.0, 20.0, 10.3, 6.8)
    c.draw(body, orange)
    for x0, x1 in ((7.5, 10.0), (14.0, 16.5)):
        band = intersect(body, rect(x0, 0, x1, HEIGHT))
        c.fill(band, WHITE)
        c.stroke(band, INK)
    c.stroke(body, INK)
    c.stamp([".ww.", "wkkw", "wkkw", ".ww."], 3, 16, {"w": WHITE, "k": INK})
    c.line(2, 21, 3, 21, INK)
    return c


def sailboat():
    sky, sea, wave = rgb("#8FD3FF"), rgb("#1F6FB2"), rgb("#5AB4EA")
    sun_yellow = rgb("#FFD23F")
    red, wood = rgb("#D9382E"), rgb("#8A5A2B")
    c = Canvas(sky)
    c.draw(circle(3.0, 3.0, 4.6), sun_yellow)
    c.fill(rect(0, 29.0, WIDTH, HEIGHT), sea)
    for y, offset in ((31, 0), (34, 3), (37, 1)):
        for x in range(offset, WIDTH, 6):
            c.stamp([".##.", "#..#"], x, y, {"#": wave})
    c.fill(rect(12.6, 3.0, 14.4, 27.0), wood)
    c.stroke(rect(12.6, 3.0, 14.4, 27.0), INK)
    cloud = union(circle(19.0, 6.0, 1.8), circle(21.5, 5.0, 2.4), circle(24.2, 6.2, 1.7))
    c.fill(cloud, WHITE)
    c.stamp(["#...#", ".#.#.", "..#.."], 2, 13, {"#": INK})
    c.draw(polygon([(15.0, 4.0), (15.0, 24.5), (25.5, 24.5)]), WHITE)
    c.draw(polygon([(12.0, 7.0), (12.0, 24.5), (3.0, 24.5)]), WHITE)
    # Too small for an outline: a plain red pennant.
    c.fill(polygon([(14.4, 0.0), (20.0, 1.6), (14.4, 3.2)]), red)
    hull = polygon([(1.0, 25.5), (26.0, 25.5), (21.5, 32.5), (5.5, 32.5)])
    c.draw(hull, red)
    stripe = intersect(hull, rect(0, 28.0, WIDTH, 29.6))
    c.fill(stripe, WHITE)
    c.stroke(hull, INK)
    for x in (7, 12, 17):
        c.stamp(["###", "#w#", "###"], x, 25, {"#": INK, "w": WHITE})
    return c


def night_star():
    navy, twinkle = rgb("#1B2A5A"), rgb("#8FB3FF")
    yellow, orange, cheek = rgb("#FFD23F"), rgb("#F7A531"), rgb("#FF8FA3")
    c = Canvas(navy)
    sprinkle(c, [(2, 3), (22, 2), (1, 33), (23, 35), (12, 37)], SPARKLE, {"#": WHITE})
    for x, y in ((8, 1), (17, 4), (25, 14), (1, 18), (5, 38), (19, 38), (26, 27), (2, 27)):
        c.put(x, y, twinkle)
    cx, cy = 13.5, 20.5
    points = star_points(cx, cy, 13.4, 5.8, degrees=-90.0)
    shape = polygon(points)
    c.draw(shape, yellow)
    # The right half of every arm is in shade, which makes the star look folded.
    for i in range(0, 10, 2):
        tip, inner = points[i], points[(i + 1) % 10]
        c.fill(intersect(shape, polygon([(cx, cy), tip, inner])), orange)
    c.stroke(shape, INK)
    for sign in (-1, 1):
        c.fill(ellipse(cx + sign * 2.4, cy - 0.6, 0.8, 1.4), INK)
        c.fill(ellipse(cx + sign * 4.2, cy + 2.2, 1.1, 0.8), cheek)
    c.line(12, 22, 13, 23, INK)
    c.line(13, 23, 15, 22, INK)
    return c


# ---------------------------------------------------------------------------
# Level 4

def house():
    sky, grass, path = rgb("#7CC8F5"), rgb("#58B947"), rgb("#E9C98B")
    wall, roof, roof_shade = rgb("#FFE08A"), rgb("#D6402F"), rgb("#A52B22")
    wood, glass, smoke = rgb("#8A5A2B"), rgb("#BFE9FF"), rgb("#DCE8F0")
    c = Canvas(sky)
    for cx, cy, r in ((20.0, 5.2, 1.5), (22.4, 3.0, 1.9), (25.4, 1.2, 2.4)):
        c.fill(circle(cx, cy, r), smoke)
    c.fill(union(circle(3.0, 4.0, 2.2), circle(6.0, 3.0, 2.8), circle(8.8, 4.2, 2.0)), WHITE)
    c.fill(rect(0, 33.0, WIDTH, HEIGHT), grass)
    c.fill(polygon([(11.0, 33.0), (16.0, 33.0), (19.5, 40.5), (7.5, 40.5)]), path)
    c.draw(rect(17.0, 7.5, 21.0, 16.0), roof_shade)
    c.draw(rect(3.5, 19.5, 23.5, 34.0), wall)
    roof_shape = polygon([(0.5, 21.5), (13.5, 8.5), (26.5, 21.5)])
    c.draw(roof_shape, roof)
    c.fill(intersect(roof_shape, below(19.5)), roof_shade)
    c.stroke(roof_shape, INK)
    c.draw(circle(13.5, 16.0, 2.2), glass)
    c.draw(rect(10.5, 25.0, 16.5, 34.0), wood)
    c.put(15, 30, wall)
    for x0 in (5.0, 18.0):
        c.draw(rect(x0, 23.5, x0 + 4.0, 28.5), glass)
        c.line(int(x0 + 2), 24, int(x0 + 2), 28, INK)
        c.line(int(x0), 26, int(x0 + 4), 26, INK)
    return c


def sitting_cat():
    autumn, floor = rgb("#F39A33"), rgb("#C96F22")
    grey, dark_grey = rgb("#8C97AB"), rgb("#5E6879")
    pink, eye_green = rgb("#FF9EB0"), rgb("#8EDB4F")
    c = Canvas(autumn)
    c.fill(rect(0, 35.5, WIDTH, HEIGHT), floor)
    for x, y in ((2, 3), (23, 5), (3, 22), (23, 21)):
        c.stamp([".#.", "###", ".#."], x, y, {"#": floor})
    tail = polyline([(19.0, 35.0), (24.0, 33.0), (25.0, 27.5), (23.0, 23.5)], 3.2)
    c.draw(tail, grey)
    body = union(ellipse(13.5, 29.0, 8.6, 9.0), rect(5.0, 29.0, 22.0, 37.0))
    c.draw(body, grey)
    c.draw(intersect(ellipse(13.5, 30.0, 4.8, 7.0), above(37.0)), WHITE)
    for x in (10.0, 17.0):
        c.draw(ellipse(x, 36.5, 3.0, 2.0), WHITE)
    ears = mirrored(lambda s: polygon([(CENTRE_X + s * 9.8, 12.0), (CENTRE_X + s * 9.2, 1.2),
                                       (CENTRE_X + s * 3.0, 6.5)]))
    c.draw(ears, grey)
    c.fill(mirrored(lambda s: polygon([(CENTRE_X + s * 8.4, 9.5), (CENTRE_X + s * 8.3, 3.8),
                                       (CENTRE_X + s * 4.8, 7.2)])), pink)
    head = ellipse(13.5, 14.5, 11.0, 8.4)
    c.draw(head, grey)
    for x in (12, 14):
        c.line(x, 7, x, 9, dark_grey)
    c.line(13, 6, 13, 8, dark_grey)
    c.fill(union(ellipse(11.0, 18.2, 2.8, 2.0), ellipse(16.0, 18.2, 2.8, 2.0)), WHITE)
    c.stamp_pair([".###.", "#gwg#", "#gkg#", "#gkg#", ".###."], 6, 11,
                 {"#": INK, "g": eye_green, "k": INK, "w": WHITE})
    c.fill(polygon([(12.0, 16.2), (15.0, 16.2), (13.5, 18.0)]), pink)
    c.stamp(["#.#", ".#."], 12, 18, {"#": INK})
    for y0, y1 in ((16, 15), (18, 19)):
        c.line(6, y0, 0, y1, INK)
        c.line(20, y0, 26, y1, INK)
    return c


def apple_tree():
    sky, cloud_shade = rgb("#9ED8F5"), rgb("#D2EEFB")
    leaves, dark_leaves = rgb("#3FA34D"), rgb("#2A7538")
    apple_red, bark, grass = rgb("#E5332A"), rgb("#8B5A2B"), rgb("#7CCB4A")
    flower_yellow = rgb("#FFD23F")
    c = Canvas(sky)
    cloud = union(circle(3.0, 3.0, 2.4), circle(6.0, 2.2, 2.8), circle(8.6, 3.4, 2.0))
    c.fill(cloud, WHITE)
    c.fill(intersect(cloud, below(4.4)), cloud_shade)
    hill = ellipse(13.5, 44.0, 22.0, 11.0)
    c.draw(hill, grass)
    for x, y in ((3, 37), (22, 36), (7, 39), (18, 39)):
        c.stamp(DAISY, x, y, {"#": WHITE, "@": flower_yellow})
    trunk = polygon([(11.0, 19.0), (16.0, 19.0), (17.2, 35.0), (9.8, 35.0)])
    c.draw(trunk, bark)
    c.draw(segment(15.5, 25.0, 20.5, 20.0, 2.2), bark)
    c.line(12, 27, 12, 31, INK)
    crown = union(circle(13.5, 11.5, 8.4), circle(6.5, 16.0, 6.0), circle(20.5, 16.0, 6.0),
                  circle(8.0, 8.5, 5.6), circle(19.0, 8.5, 5.6), circle(13.5, 19.0, 5.5))
    c.draw(crown, leaves)
    c.fill(minus(crown, union(circle(12.5, 10.0, 9.6), circle(6.0, 13.5, 5.2), circle(20.0, 13.5, 4.6))),
           dark_leaves)
    c.stroke(crown, INK)
    for x, y in ((7, 5), (17, 4), (4, 13), (12, 10), (20, 12), (9, 18), (16, 17)):
        c.stamp([".@@.", "@w@@", "@@@@", ".@@."], x, y, {"@": apple_red, "w": WHITE})
    return c


# ---------------------------------------------------------------------------
# Level 5

def butterfly():
    sky, grass, dark_grass = rgb("#6EC6F0"), rgb("#5DB843"), rgb("#3D8C2C")
    orange, yellow, purple = rgb("#FF9A1C"), rgb("#FFD84A"), rgb("#9B59D0")
    body_brown = rgb("#4A2E24")
    c = Canvas(sky)
    c.fill(union(circle(21.0, 37.0, 2.0), circle(24.0, 36.0, 2.6)), WHITE)
    c.fill(rect(0, 36.0, WIDTH, HEIGHT), grass)
    sprinkle(c, [(3, 37), (20, 38), (12, 38)], TUFT, {"#": dark_grass})
    for x, y in ((7, 36), (16, 36), (23, 36)):
        c.stamp(DAISY, x, y, {"#": purple, "@": yellow})
    for sign in (-1, 1):
        upper = ellipse(CENTRE_X + sign * 6.8, 13.5, 6.2, 9.0, sign * 35)
        lower = ellipse(CENTRE_X + sign * 5.8, 26.0, 5.0, 6.4, -sign * 30)
        c.draw(lower, purple)
        spot = ellipse(CENTRE_X + sign * 6.2, 26.6, 2.4, 3.2, -sign * 30)
        c.draw(spot, yellow)
        c.draw(upper, orange)
        # A dark border with white dots, as on a monarch's wings.
        border = minus(upper, ellipse(CENTRE_X + sign * 6.4, 13.8, 4.8, 7.4, sign * 35))
        c.fill(border, INK)
        c.fill(ellipse(CENTRE_X + sign * 7.6, 12.6, 2.4, 4.0, sign * 35), yellow)
    c.stamp_pair(["w..", "...", "..w", "...", "...", "..w"], 1, 6, {"w": WHITE})
    c.stamp_pair(["ww"], 5, 3, {"w": WHITE})
    c.draw(segment(CENTRE_X, 10.0, CENTRE_X, 31.0, 3.0), body_brown)
    c.draw(circle(CENTRE_X, 8.0, 2.4), body_brown)
    c.stamp_pair(["#"], 12, 7, {"#": WHITE})
    for x0, x1 in ((12, 9), (14, 17)):
        c.line(x0, 5, x1, 1, INK)
    c.stamp_pair(["##", "##"], 8, 0, {"#": INK})
    return c


def ladybug():
    yellow, leaf, leaf_shade = rgb("#F9D65C"), rgb("#5CBF4A"), rgb("#2E8B3A")
    red, dark_red = rgb("#E53935"), rgb("#A71D1D")
    c = Canvas(yellow)
    sprinkle(c, [(1, 2), (23, 4), (1, 36), (23, 35)], DAISY, {"#": WHITE, "@": red})
    leaf_shape = ellipse(13.5, 20.5, 12.2, 20.0, 6)
    c.draw(leaf_shape, leaf)
    # The half of the leaf past the midrib lies in shade, like a leaf folded along it.
    c.fill(intersect(leaf_shape, lambda x, y: x > 15.6 - (y - 0.5) * 0.105), leaf_shade)
    c.stroke(leaf_shape, INK)
    c.draw(segment(15.6, 38.5, 16.6, 40.5, 1.8), leaf_shade)
    top = 3  # the beetle sits low on the leaf, where the leaf is wide enough for its antennae
    for sign in (-1, 1):
        for y in (15, 21, 27):
            c.line(int(CENTRE_X + sign * 10.4), y + top, int(CENTRE_X + sign * 12.4), y + top - 1, INK)
        c.line(int(CENTRE_X + sign * 1.6), 8 + top, int(CENTRE_X + sign * 3.6), 4 + top, INK)
        c.fill(circle(CENTRE_X + sign * 4.0, 3.5 + top, 1.1), INK)
    c.fill(intersect(circle(13.5, 11.5 + top, 5.0), above(13.0 + top)), INK)
    c.stamp_pair(["#"], 11, 9 + top, {"#": WHITE})
    shell = ellipse(13.5, 23.0 + top, 10.0, 11.2)
    c.draw(shell, red)
    c.fill(minus(shell, ellipse(12.3, 21.8 + top, 10.0, 11.2)), dark_red)
    for cx, cy, r in ((8.6, 17.6, 2.2), (7.2, 25.0, 2.0), (10.0, 30.5, 1.7)):
        for x in (cx, WIDTH - cx):
            c.fill(intersect(shell, circle(x, cy + top, r)), INK)
    c.stroke(shell, INK)
    c.line(13, 12 + top, 13, 34 + top, INK)
    c.fill(ellipse(9.6, 14.6 + top, 0.9, 1.6, 40), WHITE)
    return c


def ice_cream():
    mint, sprinkle_blue = rgb("#40C4BE"), rgb("#BDF2EE")
    cone, cone_dark = rgb("#E8B86D"), rgb("#B9803A")
    vanilla, pink, pink_dark, cherry = rgb("#FFF1C1"), rgb("#FF7AA8"), rgb("#D94C80"), rgb("#D7263D")
    c = Canvas(mint)
    sprinkle(c, [(2, 3), (22, 6), (1, 24), (23, 27), (3, 36), (22, 37)], SPARKLE, {"#": sprinkle_blue})
    cone_shape = polygon([(5.5, 23.0), (21.5, 23.0), (13.5, 39.5)])
    c.draw(cone_shape, cone)
    # Waffle lines: every fourth diagonal both ways, clipped to the cone.
    waffle = lambda x, y: (int(x + y) % 4 == 0) or (int(x - y + 100) % 4 == 0)
    c.fill(intersect(cone_shape, waffle), cone_dark)
    c.stroke(cone_shape, INK)
    # Vanilla melting over the rim of the cone.
    lower = union(circle(13.5, 18.5, 8.2), circle(7.8, 24.0, 2.5), circle(12.6, 26.2, 2.7),
                  circle(18.6, 24.8, 2.5))
    c.draw(lower, vanilla)
    upper = union(circle(13.5, 11.5, 7.4), circle(8.0, 14.5, 3.2), circle(19.0, 14.5, 3.2))
    c.draw(upper, pink)
    c.fill(minus(upper, circle(12.5, 10.5, 7.6)), pink_dark)
    c.stroke(upper, INK)
    for x, y, colour in ((9, 9, WHITE), (12, 7, vanilla), (16, 9, WHITE), (11, 12, vanilla),
                         (17, 13, WHITE), (14, 15, vanilla), (7, 14, WHITE)):
        c.put(x, y, colour)
        c.put(x + 1, y, colour)
    c.draw(segment(14.0, 3.5, 16.5, 0.0, 1.6), cone_dark)
    c.draw(circle(13.0, 3.8, 2.6), cherry)
    c.put(12, 3, WHITE)
    return c


# (level, area) -> (subject, drawing function). Area 1 is nearest the start.
PICTURES = {
    (1, 1): ("apple", apple),
    (1, 2): ("smiley", smiley),
    (1, 3): ("heart", big_heart),
    (2, 1): ("flower", flower),
    (2, 2): ("mushroom", mushroom),
    (2, 3): ("sun", sun),
    (3, 1): ("fish", fish),
    (3, 2): ("sailboat", sailboat),
    (3, 3): ("star", night_star),
    (4, 1): ("house", house),
    (4, 2): ("cat", sitting_cat),
    (4, 3): ("apple tree", apple_tree),
    (5, 1): ("butterfly", butterfly),
    (5, 2): ("ladybug", ladybug),
    (5, 3): ("ice cream", ice_cream),
}


def file_name(level, area):
    return f"level{level}_area{area}.png"


# ---------------------------------------------------------------------------
# PNG encoding

def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def stored_zlib(raw):
    """A zlib stream of uncompressed deflate blocks. The files are tiny, and this
    keeps the bytes independent of the zlib version the script runs with."""
    out = bytearray(b"\x78\x01")
    limit = 0xFFFF
    for start in range(0, max(len(raw), 1), limit):
        block = raw[start:start + limit]
        final = 1 if start + limit >= len(raw) else 0
        out += struct.pack("<BHH", final, len(block), len(block) ^ 0xFFFF) + block
    out += struct.pack(">I", zlib.adler32(raw) & 0xFFFFFFFF)
    return bytes(out)


def encode_png(pixels, scale=1):
    """pixels: rows top first of (r, g, b); written as 8-bit RGBA, alpha 255."""
    height, width = len(pixels) * scale, len(pixels[0]) * scale
    raw = bytearray()
    for row in pixels:
        line = b"\x00" + b"".join(bytes((*px, 255)) * scale for px in row)
        raw += line * scale
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", stored_zlib(bytes(raw))) + png_chunk(b"IEND", b""))


# ---------------------------------------------------------------------------

def render_all():
    """(file name, subject, canvas) for every picture, checked for its palette size."""
    results = []
    for (level, area), (subject, draw) in sorted(PICTURES.items()):
        canvas = draw()
        count = len(canvas.colours())
        if not MIN_COLOURS <= count <= MAX_COLOURS:
            raise SystemExit(f"{file_name(level, area)} ({subject}) has {count} colours; "
                             f"keep it within {MIN_COLOURS}..{MAX_COLOURS}")
        results.append((file_name(level, area), subject, canvas))
    return results


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draw the level pictures.")
    parser.add_argument("--out", type=Path, default=DEFAULT_OUT, help="folder for the PNGs")
    parser.add_argument("--preview", type=Path, metavar="DIR",
                        help=f"also write {PREVIEW_SCALE}x enlargements to DIR")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail if a PNG in --out differs from what the script draws")
    args = parser.parse_args(argv)

    stale = []
    for name, subject, canvas in render_all():
        data = encode_png(canvas.pixels)
        target = args.out / name
        if args.check:
            if not target.is_file() or target.read_bytes() != data:
                stale.append(name)
        else:
            args.out.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
        if args.preview:
            args.preview.mkdir(parents=True, exist_ok=True)
            (args.preview / name).write_bytes(encode_png(canvas.pixels, PREVIEW_SCALE))
        print(f"{name}: {subject}, {WIDTH}x{HEIGHT}, {len(canvas.colours())} colours")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
