#!/usr/bin/env python3
"""Draws the interface art of the Nigeria dance challenge as PNG files.

Uses the signed-distance canvas and shapes of generate_ui_art.py, in the greens of the
Nigerian flag with warm gold and orange accents. Writes, below the output folder:

- tap-button.png: the round tap button face, white over a soft shadow (code tints it)
- pulse-ring.png: the gold ring that swells around the button on every beat
- icon-arms-out.png, icon-arms-over-head.png, icon-shaking.png: bold pictograms of the moves,
  white so that each place tints them (green on the button, white or dimmed on the cards)
- move-card-locked.png, move-card-unlocked.png: a move card's two views, with a lock or a
  tick in the corner and the middle left free for the move's icon
- move-card-fill.png: the unlocked face alone, for an image that fills with the progress
- hit-marker.png: the ring that flashes on the dancer where the beat lands
- reward-panel.png: the background of the reward panel

Pure Python; the outputs are committed and the build never runs it.

    python3 tools/ui-art/generate_nigeria_art.py [content/catalog/experiences/nigeria/ui]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_ui_art import (  # noqa: E402  (the shared canvas lives beside this file)
    WHITE, Canvas, circle, draw, intersect, mix, ring, rounded_box, segment, subtract, triangle,
    union)

# ---------------------------------------------------------------- palette
GREEN = (0, 135, 81)  # the flag's green
GREEN_LIGHT = (38, 184, 112)
GREEN_DEEP = (0, 72, 46)
GREEN_NIGHT = (6, 40, 28)
GOLD = (255, 190, 64)
ORANGE = (240, 126, 38)
SHADOW = (0, 30, 18)


def soft(sdf, width):
    """The shape of `sdf` with an edge that fades over `width` pixels instead of one."""
    return lambda x, y: sdf(x, y) / width


def shadow(c, sdf, bbox, alpha=0.35, spread=10.0, drop=6.0):
    """A soft shadow below a shape: layers of growing blur, lower and fainter."""
    for k, a in ((1.0, 0.45), (0.6, 0.35), (0.3, 0.2)):
        grow = spread * k

        def d(x, y, grow=grow):
            return sdf(x, y - drop * k) - grow * 0.3
        c.paint(soft(d, grow + 1.0), SHADOW, alpha=alpha * a, bbox=bbox)


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, (y - y0) / (y1 - y0))


# ---------------------------------------------------------------- the button
def tap_button():
    size = 256
    c = Canvas(size, size)
    cx = cy = size / 2
    r = 104
    shadow(c, circle(cx, cy, r), (0, 0, size, size), alpha=0.5, spread=16, drop=8)
    # White at the top, a touch darker towards the bottom, with a faint rim: some depth that
    # the tint keeps.
    c.paint(circle(cx, cy, r), None, bbox=(cx - r, cy - r, cx + r, cy + r),
            shade=lambda x, y: mix(WHITE, (232, 238, 235), (y - cy + r * 0.2) / (r * 1.2)))
    c.paint(ring(cx, cy, r - 2.5, 3), (222, 229, 226), alpha=0.9,
            bbox=(cx - r, cy - r, cx + r, cy + r))
    return c


def pulse_ring():
    size = 256
    c = Canvas(size, size)
    cx = cy = size / 2
    # A bright band with a glow on both sides that fades out.
    c.paint(soft(ring(cx, cy, 112, 10), 9), GOLD, alpha=0.45)
    c.paint(ring(cx, cy, 112, 8), GOLD)
    c.paint(ring(cx, cy, 113, 2.5), (255, 232, 170), alpha=0.9)
    return c


# ---------------------------------------------------------------- move pictograms
def figure(c, head, body, limbs, color, bbox):
    """A bold stick figure: a round head and round-capped strokes for body and limbs."""
    hx, hy, hr = head
    parts = [circle(hx, hy, hr), segment(*body, 17)]
    parts += [segment(*limb, 13) for limb in limbs]
    c.paint(union(*parts), color, bbox=bbox)


def icon_arms_out():
    c = Canvas(128, 128)
    figure(c, (64, 24, 12), (64, 42, 64, 76),
           [(64, 48, 38, 48), (38, 48, 18, 40), (64, 48, 90, 48), (90, 48, 110, 40),
            (64, 76, 48, 110), (64, 76, 80, 110)], WHITE, (0, 0, 128, 128))
    return c


def icon_arms_over_head():
    c = Canvas(128, 128)
    figure(c, (64, 36, 11), (64, 55, 64, 86),
           [(64, 59, 38, 47), (38, 47, 44, 14), (64, 59, 90, 47), (90, 47, 84, 14),
            (64, 86, 50, 116), (64, 86, 78, 116)], WHITE, (0, 0, 128, 128))
    return c


def icon_shaking():
    c = Canvas(128, 128)
    # Bent knees, elbows out and hands shaking beside the shoulders; the marks show the shake.
    figure(c, (64, 26, 12), (64, 44, 64, 74),
           [(64, 50, 42, 62), (42, 62, 34, 42), (64, 50, 86, 62), (86, 62, 94, 42),
            (64, 74, 50, 92), (50, 92, 52, 114), (64, 74, 78, 92), (78, 92, 76, 114)],
           WHITE, (0, 0, 128, 128))
    for side in (-1, 1):
        for r, a in ((14, 0.9), (24, 0.6)):
            arc = intersect(ring(64 + side * 30, 40, r, 6),
                            lambda x, y, s=side: abs(y - 40) * 0.9 - s * (x - 64 - s * 30))
            c.paint(arc, WHITE, alpha=a, bbox=(0, 0, 128, 128))
    return c


# ---------------------------------------------------------------- move card
CARD_W, CARD_H = 200, 240
CARD_R = 32


def card_shape(inset=0.0):
    return rounded_box(CARD_W / 2, CARD_H / 2 - 4, CARD_W / 2 - 10 - inset,
                       CARD_H / 2 - 14 - inset, CARD_R - inset)


def card_base(face, rim, rim_alpha):
    c = Canvas(CARD_W, CARD_H)
    shadow(c, card_shape(), (0, 0, CARD_W, CARD_H), alpha=0.4, spread=8, drop=5)
    c.paint(card_shape(), None, shade=face)
    c.paint(subtract(card_shape(), card_shape(4)), rim, alpha=rim_alpha)
    return c


BADGE_X, BADGE_Y = CARD_W - 40, 40


def badge(c, rim, face):
    """The round badge in the card's top corner that tells locked from unlocked."""
    bx, by = BADGE_X, BADGE_Y
    c.paint(circle(bx, by, 21), rim, bbox=(bx - 24, by - 24, bx + 24, by + 24))
    c.paint(circle(bx, by, 18), face, bbox=(bx - 24, by - 24, bx + 24, by + 24))


def lock(c, cx, cy, color):
    """A padlock about 22 pixels wide centred on (cx, cy)."""
    shackle = intersect(ring(cx, cy - 4, 7, 3.5), lambda x, y: y - (cy - 1))
    legs = union(segment(cx - 7, cy - 4, cx - 7, cy + 1, 3.5),
                 segment(cx + 7, cy - 4, cx + 7, cy + 1, 3.5))
    body = rounded_box(cx, cy + 6, 11, 8, 2.5)
    keyhole = union(circle(cx, cy + 4.5, 2.2),
                    triangle((cx - 1.5, cy + 5), (cx + 1.5, cy + 5), (cx, cy + 10)))
    c.paint(union(shackle, legs), color)
    c.paint(subtract(body, keyhole), color)


def move_card_locked():
    face = vertical((24, 74, 54), GREEN_NIGHT, 0, CARD_H)
    c = card_base(face, (120, 170, 140), 0.6)
    badge(c, (120, 170, 140), GREEN_DEEP)
    lock(c, BADGE_X, BADGE_Y - 2, (214, 232, 222))
    return c


def unlocked_face():
    return vertical(GREEN_LIGHT, GREEN, 10, CARD_H - 18)


def move_card_unlocked():
    c = card_base(unlocked_face(), GOLD, 1.0)
    badge(c, ORANGE, GOLD)
    bx, by = BADGE_X, BADGE_Y
    c.paint(union(segment(bx - 9, by + 1, bx - 3, by + 8, 5), segment(bx - 3, by + 8, bx + 9, by - 6, 5)),
            WHITE, bbox=(bx - 20, by - 20, bx + 20, by + 20))
    # A few sparkles.
    for px, py, s in ((34, 44, 8), (46, 200, 6), (162, 190, 7)):
        c.paint(union(rounded_box(px, py, s, 1.8, 1.8), rounded_box(px, py, 1.8, s, 1.8)), WHITE,
                alpha=0.8, bbox=(px - s, py - s, px + s, py + s))
    return c


def move_card_fill():
    c = Canvas(CARD_W, CARD_H)
    c.paint(card_shape(), None, shade=unlocked_face())
    return c


# ---------------------------------------------------------------- hit marker and reward panel
def hit_marker():
    size = 256
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(soft(ring(cx, cy, 92, 30), 26), GOLD, alpha=0.45)
    c.paint(soft(ring(cx, cy, 100, 12), 10), ORANGE, alpha=0.5)
    c.paint(ring(cx, cy, 100, 12), GOLD)
    c.paint(ring(cx, cy, 70, 5), WHITE, alpha=0.85)
    return c


def reward_panel():
    w, h = 640, 360
    c = Canvas(w, h)
    body = rounded_box(w / 2, h / 2 - 4, w / 2 - 14, h / 2 - 18, 44)
    shadow(c, body, (0, 0, w, h), alpha=0.45, spread=10, drop=6)
    c.paint(body, None, shade=vertical(GREEN, GREEN_DEEP, 14, h - 22))
    # A band of diamonds along the top and bottom, like a woven cloth border.
    for band_y in (44, h - 56):
        for i in range(16):
            x = 56 + i * 35.5
            diamond = lambda px, py, x=x, by=band_y: (abs(px - x) + abs(py - by)) / 1.41 - 11
            c.paint(intersect(diamond, body), GOLD if i % 2 else ORANGE, alpha=0.85,
                    bbox=(x - 14, band_y - 14, x + 14, band_y + 14))
    c.paint(subtract(body, rounded_box(w / 2, h / 2 - 4, w / 2 - 19, h / 2 - 23, 39)), GOLD)
    return c


PICTURES = {
    "tap-button.png": tap_button,
    "pulse-ring.png": pulse_ring,
    "icon-arms-out.png": icon_arms_out,
    "icon-arms-over-head.png": icon_arms_over_head,
    "icon-shaking.png": icon_shaking,
    "move-card-locked.png": move_card_locked,
    "move-card-unlocked.png": move_card_unlocked,
    "move-card-fill.png": move_card_fill,
    "hit-marker.png": hit_marker,
    "reward-panel.png": reward_panel,
}


if __name__ == "__main__":
    draw(PICTURES, "content/catalog/experiences/nigeria/ui")
