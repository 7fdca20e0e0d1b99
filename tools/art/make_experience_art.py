#!/usr/bin/python3
"""Draws the carousel's art for the eight experiences.

Writes, under content/catalog/experiences/art/: flag-<country>.png (each national flag from its
construction sheet: proportions, stripes, emblems), pin-<country>.png (a map pin holding the
flag in a disc) and thumb-<country>.png (a rounded card: a gradient sky in the country's
colours, a motif of the experience, and the flag as a ribbon). The outputs are committed; run
this again only to change them:

    /usr/bin/python3 tools/art/make_experience_art.py

Needs python3-numpy only: shapes are rasterised here with 4x4 supersampling.
"""

import math
import pathlib
import struct
import zlib

import numpy as np

OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "catalog" / "experiences" / "art"
SS = 4  # supersampling factor


def hex_rgb(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


class Canvas:
    """An RGBA float image drawn at SS times its size; coordinates are in output pixels."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rgba = np.zeros((h * SS, w * SS, 4))
        ys, xs = np.mgrid[0:h * SS, 0:w * SS]
        self.x = (xs + 0.5) / SS
        self.y = (ys + 0.5) / SS

    def fill(self, mask, color, alpha=1.0):
        c = hex_rgb(color) if isinstance(color, str) else np.asarray(color)
        a = (mask.astype(float) * alpha)[..., None]
        self.rgba[..., :3] = self.rgba[..., :3] * (1 - a) + c * a
        self.rgba[..., 3:] = self.rgba[..., 3:] * (1 - a) + a

    def rect(self, x0, y0, x1, y1):
        return (self.x >= x0) & (self.x < x1) & (self.y >= y0) & (self.y < y1)

    def circle(self, cx, cy, r):
        return (self.x - cx) ** 2 + (self.y - cy) ** 2 <= r * r

    def ellipse(self, cx, cy, rx, ry, angle=0.0):
        c, s = math.cos(angle), math.sin(angle)
        dx, dy = self.x - cx, self.y - cy
        u, v = dx * c + dy * s, -dx * s + dy * c
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1

    def polygon(self, pts):
        inside = np.zeros(self.x.shape, bool)
        n = len(pts)
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if y0 == y1:
                continue
            cond = (self.y >= min(y0, y1)) & (self.y < max(y0, y1))
            xi = x0 + (self.y - y0) * (x1 - x0) / (y1 - y0)
            inside ^= cond & (self.x < xi)
        return inside

    def rounded(self, x0, y0, x1, y1, r):
        core = self.rect(x0 + r, y0, x1 - r, y1) | self.rect(x0, y0 + r, x1, y1 - r)
        for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
            core |= self.circle(cx, cy, r)
        return core

    def gradient(self, top, bottom, mask=None):
        t = np.clip(self.y / self.h, 0, 1)[..., None]
        col = hex_rgb(top) * (1 - t) + hex_rgb(bottom) * t
        m = np.ones(self.x.shape) if mask is None else mask.astype(float)
        a = m[..., None]
        self.rgba[..., :3] = self.rgba[..., :3] * (1 - a) + col * a
        self.rgba[..., 3:] = self.rgba[..., 3:] * (1 - a) + a

    def paste(self, other, x0, y0, mask=None):
        """Draws `other` (an output-size RGBA array) with its top left at x0, y0."""
        img = other
        h, w = img.shape[:2]
        xi = np.clip(((self.x - x0) * w / w).astype(int), 0, w - 1)
        yi = np.clip(((self.y - y0)).astype(int), 0, h - 1)
        inside = (self.x >= x0) & (self.x < x0 + w) & (self.y >= y0) & (self.y < y0 + h)
        if mask is not None:
            inside &= mask
        src = img[yi, xi]
        a = (src[..., 3] * inside)[..., None]
        self.rgba[..., :3] = self.rgba[..., :3] * (1 - a) + src[..., :3] * a
        self.rgba[..., 3:] = self.rgba[..., 3:] * (1 - a) + a

    def image(self):
        h, w = self.h, self.w
        return self.rgba.reshape(h, SS, w, SS, 4).mean(axis=(1, 3))


def write_png(path, img):
    data = (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)
    h, w = data.shape[:2]
    raw = b"".join(b"\x00" + data[y].tobytes() for y in range(h))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(
            ">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def star(cx, cy, r, points=5, inner=0.382, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        rad = r if i % 2 == 0 else r * inner
        a = rotation + i * math.pi / points
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


# ---- flags, each drawn at height H from its official proportions ----------------------------

H = 200


def flag_nigeria():  # 1:2, vertical green-white-green
    c = Canvas(400, H)
    c.fill(c.rect(0, 0, 400, H), "#008751")
    c.fill(c.rect(400 / 3, 0, 800 / 3, H), "#FFFFFF")
    return c


def flag_germany():  # 3:5, black-red-gold
    w = H * 5 // 3
    c = Canvas(w, H)
    for i, col in enumerate(("#000000", "#DD0000", "#FFCE00")):
        c.fill(c.rect(0, i * H / 3, w, (i + 1) * H / 3), col)
    return c


def flag_japan():  # 2:3, disc of 3/5 the height
    c = Canvas(300, H)
    c.fill(c.rect(0, 0, 300, H), "#FFFFFF")
    c.fill(c.circle(150, 100, H * 0.3), "#BC002D")
    return c


def flag_sweden():  # 10:16, cross arms 5-2-9 across and 4-2-4 down
    w = H * 16 // 10
    u = H / 10
    c = Canvas(w, H)
    c.fill(c.rect(0, 0, w, H), "#006AA7")
    c.fill(c.rect(5 * u, 0, 7 * u, H), "#FECC00")
    c.fill(c.rect(0, 4 * u, w, 6 * u), "#FECC00")
    return c


def flag_greece():  # 2:3, nine stripes, canton of five stripes with a white cross
    c = Canvas(300, H)
    s = H / 9
    for i in range(9):
        c.fill(c.rect(0, i * s, 300, (i + 1) * s), "#0D5EAF" if i % 2 == 0 else "#FFFFFF")
    c.fill(c.rect(0, 0, 5 * s, 5 * s), "#0D5EAF")
    c.fill(c.rect(2 * s, 0, 3 * s, 5 * s), "#FFFFFF")
    c.fill(c.rect(0, 2 * s, 5 * s, 3 * s), "#FFFFFF")
    return c


def flag_usa():  # 10:19, 13 stripes, canton 7 stripes by 0.76 hoist, 50 stars
    w = round(H * 1.9)
    c = Canvas(w, H)
    s = H / 13
    for i in range(13):
        c.fill(c.rect(0, i * s, w, (i + 1) * s), "#B22234" if i % 2 == 0 else "#FFFFFF")
    cw, ch = 0.76 * H, 7 * s
    c.fill(c.rect(0, 0, cw, ch), "#3C3B6E")
    r = 0.0616 * H / 2
    for row in range(9):
        cols = 6 if row % 2 == 0 else 5
        for col in range(cols):
            x = cw / 12 * (2 * col + 1 + (row % 2))
            y = ch / 10 * (row + 1)
            c.fill(c.polygon(star(x, y, r)), "#FFFFFF")
    return c


def flag_south_korea():  # 2:3, taegeuk and four trigrams along the diagonals
    c = Canvas(300, H)
    c.fill(c.rect(0, 0, 300, H), "#FFFFFF")
    cx, cy, R = 150, 100, H / 4
    d = np.array([3.0, 2.0]) / math.hypot(3, 2)  # upper left to lower right
    dx, dy = c.x - cx, c.y - cy
    u = dx * d[0] + dy * d[1]
    v = -dx * d[1] + dy * d[0]
    disc = dx * dx + dy * dy <= R * R
    red = (v < 0)
    red = (red | (((u + R / 2) ** 2 + v ** 2) <= (R / 2) ** 2)) & ~(((u - R / 2) ** 2 + v ** 2) <= (R / 2) ** 2)
    c.fill(disc & red, "#CD2E3A")
    c.fill(disc & ~red, "#0047A0")
    bar, gap, length = H / 24, H / 48, H / 4
    dist = R + H / 8 + (3 * bar + 2 * gap) / 2

    def trigram(sign_u, sign_v, pattern):
        # Corners: along +/-d for the upper-left / lower-right pair, along the other diagonal
        # (3, -2) for the remaining pair.
        axis = d if sign_v == 0 else np.array([3.0, -2.0]) / math.hypot(3, 2)
        centre = np.array([cx, cy]) + axis * dist * sign_u
        ax, ay = c.x - centre[0], c.y - centre[1]
        along = ax * axis[0] + ay * axis[1]          # across the bars
        across = -ax * axis[1] + ay * axis[0]        # along each bar
        mask = np.zeros(c.x.shape, bool)
        for i, solid in enumerate(pattern):
            off = (i - 1) * (bar + gap)
            b = (np.abs(along - off) <= bar / 2) & (np.abs(across) <= length / 2)
            if not solid:
                b &= np.abs(across) >= gap
            mask |= b
        c.fill(mask, "#000000")

    trigram(-1, 0, (True, True, True))     # geon, upper left
    trigram(+1, 0, (False, False, False))  # gon, lower right
    trigram(+1, 1, (False, True, False))   # gam, upper right
    trigram(-1, 1, (True, False, True))    # ri, lower left
    return c


def flag_brazil():  # 7:10, yellow rhombus, blue globe with a white band and stars
    c = Canvas(286, H)
    w, m = 286, 1.7 * H / 14
    c.fill(c.rect(0, 0, w, H), "#009C3B")
    c.fill(c.polygon([(m, H / 2), (w / 2, m), (w - m, H / 2), (w / 2, H - m)]), "#FFDF00")
    r = 3.5 * H / 14
    cx, cy = w / 2, H / 2
    c.fill(c.circle(cx, cy, r), "#002776")
    band = c.circle(cx - 2 * r * 0.2, cy + 2.4 * r, 2.75 * r) & ~c.circle(cx - 2 * r * 0.2, cy + 2.4 * r, 2.55 * r)
    c.fill(band & c.circle(cx, cy, r), "#FFFFFF")
    for sx, sy, sr in ((0.3, 0.45, 0.07), (-0.35, 0.3, 0.06), (0.05, 0.62, 0.05), (-0.1, 0.4, 0.05),
                       (0.5, 0.2, 0.04), (-0.55, 0.1, 0.04), (0.2, -0.3, 0.06), (-0.25, 0.7, 0.04)):
        c.fill(c.polygon(star(cx + sx * r, cy + sy * r, sr * r * 2)), "#FFFFFF")
    return c


COUNTRIES = [
    # key, flag, sky top, sky bottom, accent
    ("nigeria", flag_nigeria, "#0B3D2E", "#1F8A5B", "#F4C542"),
    ("southkorea", flag_south_korea, "#3A1C5C", "#E0487A", "#FFD1E0"),
    ("usa", flag_usa, "#10245A", "#3C7BD9", "#FF6B3D"),
    ("germany", flag_germany, "#0A0A12", "#4B1030", "#FFCE00"),
    ("greece", flag_greece, "#0D3B7A", "#6FB4F0", "#FFFFFF"),
    ("japan", flag_japan, "#2A0F1C", "#C0304A", "#FFF1E6"),
    ("sweden", flag_sweden, "#0E4F7A", "#7CC6E8", "#FECC00"),
    ("brazil", flag_brazil, "#004D25", "#18A558", "#FFDF00"),
]


# ---- motifs: one scene of each experience on the thumbnail ----------------------------------

def motif(c, key, accent):
    W, Hh = c.w, c.h
    cx = W / 2
    if key == "nigeria":  # a stage with spotlights and a talking drum
        for ang in (-0.35, 0.35):
            c.fill(c.polygon([(cx + ang * 200, 0), (cx + ang * 200 + 18, 0), (cx + 70, 300), (cx - 70, 300)]), accent, 0.18)
        c.fill(c.ellipse(cx, 310, 130, 24), "#0A2A1F", 0.8)
        body = c.polygon([(cx - 45, 180), (cx + 45, 180), (cx + 22, 245), (cx + 45, 300), (cx - 45, 300), (cx - 22, 245)])
        c.fill(body, "#8B4A1E")
        c.fill(c.ellipse(cx, 180, 45, 10), "#F3E2C0")
        for i in range(7):
            y = 190 + i * 16
            c.fill(c.rect(cx - 40, y, cx + 40, y + 3) & body, accent, 0.7)
    elif key == "southkorea":  # a finger heart among sparkles
        heart = c.circle(cx - 38, 190, 44) | c.circle(cx + 38, 190, 44) | c.polygon([(cx - 80, 205), (cx + 80, 205), (cx, 300)])
        c.fill(heart, accent)
        c.fill(c.circle(cx - 50, 175, 14), "#FFFFFF", 0.6)
        for sx, sy, r in ((60, 110, 14), (250, 140, 10), (90, 300, 9), (240, 290, 12)):
            c.fill(c.polygon(star(sx, sy, r, 4, 0.3, 0)), "#FFFFFF", 0.9)
    elif key == "usa":  # a quarter pipe and a board in the air
        ramp = c.rect(40, 200, 280, 330) & ~c.circle(40, 200, 120)
        c.fill(ramp & (c.x > 40), "#D9D2C5")
        c.fill(c.rect(40, 320, 280, 330), "#9C8F7A")
        board = c.ellipse(200, 150, 62, 11, -0.4)
        c.fill(board, accent)
        for wx, wy in ((165, 177), (230, 150)):
            c.fill(c.circle(wx, wy, 9), "#FFFFFF")
    elif key == "germany":  # a disco ball with beams
        for ang in range(-3, 4):
            a = ang * 0.32
            c.fill(c.polygon([(cx, 150), (cx + 300 * math.sin(a) - 14, 150 + 300 * math.cos(a)),
                              (cx + 300 * math.sin(a) + 14, 150 + 300 * math.cos(a))]), accent, 0.22)
        ball = c.circle(cx, 150, 62)
        c.fill(ball, "#B8BCC8")
        grid = ((np.floor((c.x - cx) / 14) + np.floor((c.y - 150) / 14)) % 2 == 0) & ball
        c.fill(grid, "#E8ECF5")
        c.fill(c.rect(cx - 2, 0, cx + 2, 90), "#B8BCC8")
    elif key == "greece":  # a dove crossing a ring of light
        ring = c.circle(cx, 200, 96) & ~c.circle(cx, 200, 82)
        c.fill(ring, accent, 0.7)
        c.fill(c.ellipse(cx, 210, 58, 24, -0.15), "#FFFFFF")
        c.fill(c.polygon([(cx - 10, 200), (cx + 40, 110), (cx + 30, 205)]), "#F2F6FF")
        c.fill(c.polygon([(cx - 30, 205), (cx - 90, 140), (cx + 5, 200)]), "#E2EAF8")
        c.fill(c.circle(cx + 60, 195, 17), "#FFFFFF")
        c.fill(c.polygon([(cx + 74, 190), (cx + 92, 196), (cx + 74, 201)]), "#F4A640")
        c.fill(c.polygon([(cx - 52, 210), (cx - 100, 196), (cx - 96, 228)]), "#FFFFFF")
    elif key == "japan":  # a speech bubble over sound waves
        bubble = c.rounded(60, 100, 260, 200, 30) | c.polygon([(110, 195), (150, 195), (100, 235)])
        c.fill(bubble, accent)
        for i in range(3):
            c.fill(c.circle(115 + i * 45, 150, 11), "#C0304A")
        for i in range(11):
            hgt = 18 + 46 * abs(math.sin(i * 0.9))
            x = 55 + i * 20
            c.fill(c.rounded(x, 290 - hgt / 2, x + 10, 290 + hgt / 2, 5), "#FFFFFF", 0.85)
    elif key == "sweden":  # a crown of flowers
        for i in range(9):
            a = math.pi + i * math.pi / 8
            fx, fy = cx + 100 * math.cos(a), 230 + 60 * math.sin(a)
            col = ("#FFFFFF", accent, "#F48FB1")[i % 3]
            for p in range(5):
                pa = p * 2 * math.pi / 5
                c.fill(c.circle(fx + 11 * math.cos(pa), fy + 11 * math.sin(pa), 9), col)
            c.fill(c.circle(fx, fy, 6), "#F9A825")
        c.fill(c.ellipse(cx, 240, 100, 60) & ~c.ellipse(cx, 240, 92, 52) & (c.y < 240), "#3E7D3A")
    elif key == "brazil":  # spray-painted strokes and splashes
        for i, col in enumerate(("#FFDF00", "#002776", "#FFFFFF", "#FF4F79")):
            y = 150 + i * 42
            c.fill(c.rounded(50 + i * 12, y, 270 - i * 8, y + 26, 13), col, 0.92)
        rng = np.random.default_rng(4)
        for _ in range(26):
            c.fill(c.circle(rng.uniform(30, 290), rng.uniform(110, 360), rng.uniform(2, 6)), accent, 0.8)
        c.fill(c.rounded(240, 70, 276, 140, 8), "#D8D8D8")
        c.fill(c.rect(250, 58, 266, 72), "#555555")


def thumbnail(key, flag, top, bottom, accent):
    W, Hh = 320, 440
    c = Canvas(W, Hh)
    card = c.rounded(0, 0, W, Hh, 28)
    c.gradient(top, bottom, card)
    c.fill(c.circle(W * 0.5, 170, 150) & card, "#FFFFFF", 0.06)
    c.fill(c.circle(W * 0.5, 170, 105) & card, "#FFFFFF", 0.06)
    motif(c, key, accent)
    # Ground line and the flag as a ribbon across the foot of the card.
    c.fill(c.rect(0, 360, W, Hh) & card, "#000000", 0.25)
    f = flag.image()
    fw = f.shape[1] * 48 // f.shape[0]
    small = downscale(f, 48, fw)
    c.fill(c.rounded(22, 374, 22 + fw + 8, 374 + 56, 6), "#FFFFFF")
    c.paste(small, 26, 378)
    c.rgba[..., 3] *= card  # keep the rounded corners transparent
    return c


def downscale(img, h, w):
    ys = (np.arange(h) + 0.5) * img.shape[0] / h
    xs = (np.arange(w) + 0.5) * img.shape[1] / w
    return img[ys.astype(int)[:, None], xs.astype(int)[None, :]]


def pin(flag):
    W, Hh = 128, 160
    c = Canvas(W, Hh)
    shape = c.circle(64, 60, 56) | c.polygon([(16, 84), (112, 84), (64, 156)])
    c.fill(shape, "#000000", 0.25)  # soft edge under the white rim
    c.fill(c.circle(64, 58, 54) | c.polygon([(18, 80), (110, 80), (64, 152)]), "#FFFFFF")
    f = flag.image()
    fh = 88
    fw = f.shape[1] * fh // f.shape[0]
    small = downscale(f, fh, fw)
    c.paste(small, 64 - fw / 2, 58 - fh / 2, c.circle(64, 58, 44))
    return c


def icons():
    """The card's badges and the widgets' shapes, white so the scene can tint them."""
    lock = Canvas(96, 96)
    lock.fill(lock.circle(48, 48, 46), "#000000", 0.55)
    lock.fill(lock.circle(48, 38, 17) & ~lock.circle(48, 38, 10) & (lock.y < 44), "#FFFFFF")
    lock.fill(lock.rect(31, 38, 38, 46) | lock.rect(58, 38, 65, 46), "#FFFFFF")
    lock.fill(lock.rounded(24, 44, 72, 76, 6), "#FFFFFF")
    lock.fill(lock.circle(48, 57, 5) | lock.rect(46, 57, 50, 67), "#000000", 0.55)
    new = Canvas(120, 56)
    new.fill(new.rounded(0, 0, 120, 56, 28), "#FF4F79")
    for i, (x, y) in enumerate(((34, 28), (60, 28), (86, 28))):
        new.fill(new.polygon(star(x, y, 13 - 2 * (i % 2), 4, 0.35, 0)), "#FFFFFF")
    done = Canvas(80, 80)
    done.fill(done.circle(40, 40, 38), "#2BB673")
    tick = done.polygon([(20, 42), (28, 34), (36, 44), (56, 22), (64, 30), (36, 58)])
    done.fill(tick, "#FFFFFF")
    pill = Canvas(600, 140)
    pill.fill(pill.rounded(0, 0, 600, 140, 70), "#FFFFFF")
    glow = Canvas(360, 480)
    for i in range(12):
        r = 14 + i * 2
        glow.fill(glow.rounded(30 - i * 2, 30 - i * 2, 330 + i * 2, 450 + i * 2, r)
                  & ~glow.rounded(30, 30, 330, 450, 14), "#FFFFFF", 0.1)
    glow.fill(glow.rounded(22, 22, 338, 458, 32) & ~glow.rounded(30, 30, 330, 450, 26), "#FFFFFF")
    mask = Canvas(320, 440)
    mask.fill(mask.rounded(0, 0, 320, 440, 28), "#FFFFFF")
    bg = Canvas(270, 480)
    bg.gradient("#0B1230", "#23124A")
    rng = np.random.default_rng(11)
    for _ in range(70):
        bg.fill(bg.circle(rng.uniform(0, 270), rng.uniform(0, 480), rng.uniform(0.3, 1.1)), "#FFFFFF",
                rng.uniform(0.25, 0.8))
    bg.fill(bg.circle(135, 170, 150), "#6B4DE6", 0.10)
    bg.fill(bg.circle(135, 170, 95), "#6B4DE6", 0.08)
    dot = Canvas(24, 24)
    dot.fill(dot.circle(12, 12, 11), "#FFFFFF")
    for name, canvas in (("lock", lock), ("new", new), ("complete", done), ("pill", pill),
                         ("highlight", glow), ("dot", dot), ("card-mask", mask), ("background", bg)):
        write_png(OUT / f"{name}.png", canvas.image())


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    icons()
    for key, make_flag, top, bottom, accent in COUNTRIES:
        flag = make_flag()
        write_png(OUT / f"flag-{key}.png", flag.image())
        write_png(OUT / f"pin-{key}.png", pin(flag).image())
        write_png(OUT / f"thumb-{key}.png", thumbnail(key, flag, top, bottom, accent).image())
        print("drew", key)


if __name__ == "__main__":
    main()
