#!/usr/bin/env python3
"""Draws the app's interface art (icons, shapes, backdrops, onboarding pictures) as PNG files.

Every picture is composed of signed-distance shapes, so edges are anti-aliased at any size:
a pixel's coverage is how far its centre lies inside the shape, clamped to one pixel. Pure
Python (zlib + struct), so it runs anywhere; the outputs are committed and the build never
runs it.

    python3 tools/ui-art/generate_ui_art.py content/catalog/ui
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette
NAVY_TOP = (10, 16, 48)
NAVY_BOTTOM = (27, 38, 102)
BLUE = (76, 141, 255)
SKY = (126, 196, 255)
GOLD = (255, 181, 71)
CORAL = (255, 107, 107)
MINT = (72, 219, 176)
WHITE = (255, 255, 255)
INK = (14, 20, 54)
SLATE = (46, 58, 110)


# ---------------------------------------------------------------- canvas
class Canvas:
    """Premultiplied-free RGBA float canvas; shapes are painted over it in order."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        r, g, b, a = fill
        self.px = [[r / 255.0, g / 255.0, b / 255.0, a] for _ in range(w * h)]

    def paint(self, sdf, color, alpha=1.0, bbox=None, shade=None):
        """Paints `color` where sdf(x, y) < 0 (distance in pixels). `shade(x, y)` may return a
        colour per pixel instead (gradients)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                d = sdf(cx, cy)
                cov = 0.5 - d
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                a = cov * alpha
                c = shade(cx, cy) if shade else color
                p = self.px[row + x]
                out_a = a + p[3] * (1.0 - a)
                if out_a <= 0.0:
                    continue
                for i in range(3):
                    p[i] = (c[i] / 255.0 * a + p[i] * p[3] * (1.0 - a)) / out_a
                p[3] = out_a

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes((clamp8(r * 255), clamp8(g * 255), clamp8(b * 255), clamp8(a * 255)))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            chunk(f, b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
            chunk(f, b"IDAT", zlib.compress(bytes(raw), 9))
            chunk(f, b"IEND", b"")


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def chunk(f, kind, data):
    f.write(struct.pack(">I", len(data)))
    f.write(kind)
    f.write(data)
    f.write(struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


# ---------------------------------------------------------------- shapes (distance in pixels)
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, width):
    """A stroke with round caps."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2
    return d


def polyline(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return union(*parts)


def triangle(p0, p1, p2):
    def d(x, y):
        best = 1e9
        inside_sign = 1.0
        pts = (p0, p1, p2)
        s = []
        for i in range(3):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % 3]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            s.append(ex * wy - ey * wx)
        if (s[0] >= 0 and s[1] >= 0 and s[2] >= 0) or (s[0] <= 0 and s[1] <= 0 and s[2] <= 0):
            inside_sign = -1.0
        return best * inside_sign
    return d


def union(*parts):
    return lambda x, y: min(p(x, y) for p in parts)


def smooth_union(k, *parts):
    """A union whose seams are rounded over about `k` pixels."""
    def d(x, y):
        total = sum(math.exp(-p(x, y) / k) for p in parts)
        return -k * math.log(total) if total > 0 else min(p(x, y) for p in parts)
    return d


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def ellipse_ring(cx, cy, rx, ry, width):
    """An approximate ring of an ellipse (good for thin strokes)."""
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        k = math.hypot(nx, ny) or 1e-9
        grad = math.hypot(nx / rx, ny / ry) / k or 1e-9
        return abs(k - 1.0) / grad - width / 2
    return d


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# ---------------------------------------------------------------- the pictures
def icon_canvas():
    return Canvas(96, 96)


def icon_back(color):
    c = icon_canvas()
    c.paint(union(polyline([(56, 26), (34, 48), (56, 70)], 8), segment(36, 48, 68, 48, 8)),
            color, bbox=(24, 18, 76, 78))
    return c


def icon_close():
    c = icon_canvas()
    c.paint(union(segment(30, 30, 66, 66, 8), segment(66, 30, 30, 66, 8)), WHITE,
            bbox=(22, 22, 74, 74))
    return c


def icon_download():
    c = icon_canvas()
    c.paint(union(segment(48, 20, 48, 58, 8), polyline([(32, 44), (48, 60), (64, 44)], 8),
                  polyline([(24, 62), (24, 74), (72, 74), (72, 62)], 8)), WHITE,
            bbox=(16, 14, 80, 82))
    return c


def icon_flip():
    c = icon_canvas()
    body = subtract(rounded_box(48, 52, 30, 22, 7), rounded_box(48, 52, 25, 17, 4))
    top = rounded_box(48, 28, 10, 5, 3)
    arrows = union(
        intersect(ring(48, 52, 10, 5), lambda x, y: -(y - 52) - 1.0),
        triangle((34, 50), (44, 50), (39, 58)),
        intersect(ring(48, 52, 10, 5), lambda x, y: (y - 52) - 1.0),
        triangle((52, 54), (62, 54), (57, 46)))
    c.paint(union(body, top, arrows), WHITE, bbox=(14, 20, 82, 78))
    return c


def icon_gallery():
    c = icon_canvas()
    frame = subtract(rounded_box(48, 48, 30, 26, 7), rounded_box(48, 48, 25, 21, 4))
    c.paint(frame, WHITE, bbox=(14, 18, 82, 78))
    c.paint(circle(38, 40, 5), WHITE, bbox=(30, 32, 46, 48))
    c.paint(intersect(triangle((26, 68), (48, 44), (70, 68)), rounded_box(48, 48, 25, 21, 4)),
            WHITE, bbox=(22, 40, 74, 72))
    return c


def icon_camera():
    c = icon_canvas()
    c.paint(subtract(rounded_box(48, 52, 32, 24, 8), circle(48, 53, 15)), WHITE,
            bbox=(12, 24, 84, 80))
    c.paint(rounded_box(48, 28, 12, 6, 3), WHITE, bbox=(34, 20, 62, 36))
    c.paint(circle(48, 53, 9), WHITE, bbox=(38, 43, 58, 63))
    return c


def icon_microphone():
    c = icon_canvas()
    c.paint(rounded_box(48, 38, 11, 20, 11), WHITE, bbox=(36, 16, 60, 60))
    c.paint(intersect(ring(48, 44, 20, 6), lambda x, y: 44 - y), WHITE, bbox=(24, 40, 72, 70))
    c.paint(union(segment(48, 64, 48, 76, 6), segment(38, 78, 58, 78, 6)), WHITE,
            bbox=(34, 60, 62, 82))
    return c


def icon_audio():
    c = icon_canvas()
    c.paint(union(rounded_box(30, 48, 8, 10, 2), triangle((30, 48), (52, 26), (52, 70))), WHITE,
            bbox=(20, 24, 54, 72))
    for r in (14, 26):
        c.paint(intersect(ring(50, 48, r, 6), lambda x, y: 56 - x), WHITE,
                bbox=(54, 48 - r - 4, 50 + r + 4, 48 + r + 4))
    return c


def shape_circle():
    c = Canvas(128, 128)
    c.paint(circle(64, 64, 62), WHITE)
    return c


def shape_scrim_disc():
    """The top bar's round buttons: a slate glass disc, darker than a bright camera picture so a
    white icon reads on it and lighter than the app's navy backdrops, with a faint rim."""
    c = Canvas(128, 128)
    c.paint(circle(64, 64, 62), SLATE, alpha=0.62)
    c.paint(ring(64, 64, 60.5, 3), WHITE, alpha=0.25)
    return c


def shape_ring():
    c = Canvas(48, 48)
    c.paint(ring(24, 24, 19, 4), WHITE)
    return c


def shape_dot():
    c = Canvas(48, 48)
    c.paint(circle(24, 24, 12), WHITE)
    return c


def shape_pill(w, h, outline=0):
    c = Canvas(w, h)
    r = h / 2 - 1
    if outline:
        c.paint(subtract(rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r),
                         rounded_box(w / 2, h / 2, w / 2 - 1 - outline, h / 2 - 1 - outline,
                                     r - outline)), WHITE)
    else:
        c.paint(rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r), WHITE)
    return c


def shape_panel(w, h, radius):
    c = Canvas(w, h)
    c.paint(rounded_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), WHITE)
    return c


def spinner_frame(frame, frames=8, size=120):
    """One picture of the loading spinner: `frames` dots round a circle, the brightest at
    `frame` and the others fading behind it, so the pictures in turn read as a turning wheel."""
    c = Canvas(size, size)
    orbit, dot = size * 0.36, size * 0.075
    for k in range(frames):
        angle = math.pi / 2 - 2 * math.pi * k / frames
        behind = (frame - k) % frames
        c.paint(circle(size / 2 + orbit * math.cos(angle), size / 2 - orbit * math.sin(angle), dot),
                WHITE, alpha=1.0 - 0.8 * behind / frames)
    return c


def speech_bubble(w, h):
    c = Canvas(w, h)
    body = rounded_box(w / 2, (h - 28) / 2, w / 2 - 2, (h - 28) / 2 - 2, 40)
    tail = triangle((w * 0.22, h - 34), (w * 0.36, h - 34), (w * 0.2, h - 2))
    c.paint(union(body, tail), WHITE)
    return c


def backdrop(w, h, glow_y):
    """The night-blue screen behind the landing and onboarding, with a soft glow where the
    globe (or the page picture) sits, and a scatter of stars."""
    c = Canvas(w, h, (0, 0, 0, 1))
    top, bottom = NAVY_TOP, NAVY_BOTTOM
    gx, gy, gr = w * 0.5, h * glow_y, w * 0.62

    def shade(x, y):
        base = mix(top, bottom, y / h)
        g = max(0.0, 1.0 - math.hypot(x - gx, y - gy) / gr)
        return mix(base, (54, 92, 200), g * g * 0.75)
    c.paint(lambda x, y: -1.0, None, shade=shade)
    seed = 7
    for i in range(90):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sx = (seed % 10000) / 10000.0 * w
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sy = (seed % 10000) / 10000.0 * h
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sr = 0.6 + (seed % 100) / 100.0 * 1.4
        bright = 0.25 + (seed % 37) / 37.0 * 0.55
        if math.hypot(sx - gx, sy - gy) < gr * 0.55:
            continue  # the glow stays clear for the globe
        if sy > h * 0.58 and i % 4:
            continue  # few stars behind the copy and the buttons
        c.paint(circle(sx, sy, sr), WHITE, alpha=bright, bbox=(sx - 3, sy - 3, sx + 3, sy + 3))
    return c


def globe_picture(size):
    c = Canvas(size, size)
    cx = cy = size / 2
    r = size * 0.34

    def ocean(x, y):
        return mix((60, 130, 255), (20, 52, 150), (math.hypot(x - cx + r * 0.4, y - cy + r * 0.4)) / (r * 1.9))
    c.paint(circle(cx, cy, r), None, shade=ocean, bbox=(cx - r, cy - r, cx + r, cy + r))
    inside = circle(cx, cy, r - 1)
    # The orbit's far half goes behind the globe, its near half in front of it.
    orbit = ellipse_ring(cx, cy, r * 1.38, r * 0.42, 5)
    orbit_box = (cx - r * 1.5, cy - r * 0.6, cx + r * 1.5, cy + r * 0.6)
    c.paint(intersect(orbit, lambda x, y: y - cy), GOLD, alpha=0.9, bbox=orbit_box)
    c.paint(circle(cx, cy, r), None, shade=ocean, bbox=(cx - r, cy - r, cx + r, cy + r))
    # Continents: chains of discs melted together, so the coasts curve like land, not coins.
    def mass(*discs):
        return smooth_union(r * 0.05, *(circle(cx + r * dx, cy + r * dy, r * dr) for dx, dy, dr in discs))
    land = union(
        mass((-0.55, -0.42, 0.2), (-0.36, -0.4, 0.16), (-0.45, -0.2, 0.14), (-0.3, -0.14, 0.08),
             (-0.24, 0.0, 0.05), (-0.2, 0.17, 0.14), (-0.11, 0.33, 0.1), (-0.13, 0.49, 0.06)),
        mass((0.18, -0.52, 0.1), (0.33, -0.47, 0.08), (0.27, -0.2, 0.17), (0.43, -0.12, 0.13),
             (0.34, 0.1, 0.14), (0.3, 0.3, 0.08)),
        mass((0.62, 0.4, 0.06), (0.66, 0.3, 0.04)))
    c.paint(intersect(land, inside), MINT, alpha=0.9, bbox=(cx - r, cy - r, cx + r, cy + r))
    for k in (-0.5, 0.0, 0.5):
        c.paint(intersect(ellipse_ring(cx, cy + k * r, r * math.sqrt(1 - k * k), r * 0.18 * (1 - abs(k)) + 1, 2.5),
                          inside), WHITE, alpha=0.35, bbox=(cx - r, cy - r, cx + r, cy + r))
    for rx in (r * 0.35, r * 0.75):
        c.paint(intersect(ellipse_ring(cx, cy, rx, r, 2.5), inside), WHITE, alpha=0.35,
                bbox=(cx - r, cy - r, cx + r, cy + r))
    c.paint(intersect(orbit, lambda x, y: cy - y), GOLD, alpha=0.9, bbox=orbit_box)
    for px, py, col in ((cx - r * 0.35, cy - r * 0.3, CORAL), (cx + r * 0.32, cy - r * 0.06, GOLD),
                        (cx + r * 0.05, cy - r * 0.7, WHITE)):
        head = circle(px, py - 26, 15)
        tip = triangle((px - 13, py - 20), (px + 13, py - 20), (px, py + 2))
        c.paint(union(head, tip), col, bbox=(px - 18, py - 46, px + 18, py + 4))
        c.paint(circle(px, py - 26, 6), INK, alpha=0.85, bbox=(px - 8, py - 34, px + 8, py - 18))
    return c


def cards_picture(size):
    c = Canvas(size, size)
    cx, cy = size / 2, size / 2
    cw, ch = size * 0.2, size * 0.3
    for dx, scale, alpha, col in ((-0.3, 0.8, 0.55, BLUE), (0.3, 0.8, 0.55, CORAL), (0.0, 1.0, 1.0, GOLD)):
        x = cx + dx * size
        hw, hh = cw * scale, ch * scale

        def shade(px, py, x=x, hh=hh, col=col):
            return mix(col, mix(col, INK, 0.45), (py - (cy - hh)) / (2 * hh))
        c.paint(rounded_box(x, cy, hw, hh, 22 * scale), None, alpha=alpha, shade=shade,
                bbox=(x - hw, cy - hh, x + hw, cy + hh))
        c.paint(circle(x, cy - hh * 0.25, hw * 0.45), WHITE, alpha=0.85 * alpha,
                bbox=(x - hw, cy - hh, x + hw, cy + hh))
        c.paint(rounded_box(x, cy + hh * 0.45, hw * 0.65, 7 * scale, 7 * scale), WHITE,
                alpha=0.8 * alpha, bbox=(x - hw, cy, x + hw, cy + hh))
        c.paint(rounded_box(x, cy + hh * 0.68, hw * 0.4, 6 * scale, 6 * scale), WHITE,
                alpha=0.5 * alpha, bbox=(x - hw, cy, x + hw, cy + hh))
    for px, py, s in ((cx - size * 0.36, cy - size * 0.36, 10), (cx + size * 0.38, cy - size * 0.3, 7),
                      (cx + size * 0.3, cy + size * 0.4, 9)):
        c.paint(union(rounded_box(px, py, s, 2, 2), rounded_box(px, py, 2, s, 2)), WHITE, alpha=0.8,
                bbox=(px - s, py - s, px + s, py + s))
    return c


def camera_picture(size):
    c = Canvas(size, size)
    cx, cy = size / 2, size / 2
    # The floor an AR scene stands on: a grid in perspective.
    for i in range(-4, 5):
        c.paint(segment(cx + i * size * 0.06, cy + size * 0.12, cx + i * size * 0.13, cy + size * 0.44, 2.5),
                SKY, alpha=0.35, bbox=(0, cy, size, size))
    for j, t in enumerate((0.12, 0.2, 0.3, 0.44)):
        half = size * (0.24 + t * 0.72)
        c.paint(segment(cx - half, cy + size * t, cx + half, cy + size * t, 2.5), SKY, alpha=0.35,
                bbox=(0, cy, size, size))
    pw, ph = size * 0.2, size * 0.34
    phone = rounded_box(cx, cy - size * 0.06, pw, ph, 30)
    c.paint(phone, INK, alpha=0.95, bbox=(cx - pw, cy - size * 0.06 - ph, cx + pw, cy - size * 0.06 + ph))
    c.paint(subtract(phone, rounded_box(cx, cy - size * 0.06, pw - 8, ph - 8, 24)), WHITE,
            bbox=(cx - pw, cy - size * 0.06 - ph, cx + pw, cy - size * 0.06 + ph))
    lens_y = cy - size * 0.08
    c.paint(circle(cx, lens_y, size * 0.1), GOLD, bbox=(cx - 60, lens_y - 60, cx + 60, lens_y + 60))
    c.paint(circle(cx, lens_y, size * 0.06), INK, bbox=(cx - 40, lens_y - 40, cx + 40, lens_y + 40))
    c.paint(circle(cx - size * 0.02, lens_y - size * 0.02, size * 0.015), WHITE,
            bbox=(cx - 30, lens_y - 30, cx + 10, lens_y + 10))
    c.paint(circle(cx, cy + size * 0.2, size * 0.03), CORAL, bbox=(cx - 20, cy + size * 0.2 - 20, cx + 20, cy + size * 0.2 + 20))
    for px, py, s in ((cx + size * 0.33, cy - size * 0.3, 12), (cx - size * 0.34, cy - size * 0.18, 8)):
        c.paint(union(rounded_box(px, py, s, 2.5, 2.5), rounded_box(px, py, 2.5, s, 2.5)), GOLD,
                bbox=(px - s, py - s, px + s, py + s))
    return c


PICTURES = {
    "icons/back.png": lambda: icon_back(WHITE),
    "icons/back-blue.png": lambda: icon_back(BLUE),
    "icons/close.png": icon_close,
    "icons/download.png": icon_download,
    "icons/flip.png": icon_flip,
    "icons/gallery.png": icon_gallery,
    "icons/camera.png": icon_camera,
    "icons/microphone.png": icon_microphone,
    "icons/audio.png": icon_audio,
    "shapes/circle.png": shape_circle,
    "shapes/scrim-disc.png": shape_scrim_disc,
    "shapes/dot-empty.png": shape_ring,
    "shapes/dot-full.png": shape_dot,
    "shapes/button.png": lambda: shape_pill(520, 104),
    "shapes/button-outline.png": lambda: shape_pill(520, 96, outline=3),
    "shapes/toast.png": lambda: shape_panel(620, 150, 40),
    "shapes/popover.png": lambda: shape_panel(620, 760, 48),
    # Drawn at the size the full-HD canvases show them, so their corners are not stretched.
    "shapes/panel-wide.png": lambda: shape_panel(900, 520, 64),
    "shapes/banner.png": lambda: shape_pill(900, 120),
    "shapes/bar.png": lambda: shape_pill(600, 44),
    "shapes/tile.png": lambda: shape_panel(180, 110, 30),
    "shapes/button-wide.png": lambda: shape_pill(440, 120),
    "shapes/speech-bubble.png": lambda: speech_bubble(620, 190),
    **{f"shapes/spinner-{i}.png": (lambda i=i: spinner_frame(i)) for i in range(8)},
    "backdrops/landing.png": lambda: backdrop(375, 667, 0.4),
    "backdrops/onboarding.png": lambda: backdrop(375, 667, 0.33),
    "pictures/onboarding-globe.png": lambda: globe_picture(480),
    "pictures/onboarding-cards.png": lambda: cards_picture(480),
    "pictures/onboarding-camera.png": lambda: camera_picture(480),
}


def draw(pictures, default_out):
    """Writes `pictures` (name -> maker) into the folder of the first argument, or only those
    named by the further arguments."""
    out = sys.argv[1] if len(sys.argv) > 1 else default_out
    only = sys.argv[2:]
    for name, make in pictures.items():
        if only and name not in only:
            continue
        make().save(os.path.join(out, name))
        print(name)


if __name__ == "__main__":
    draw(PICTURES, "content/catalog/ui")
