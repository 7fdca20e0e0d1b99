#!/usr/bin/env python3
"""Draws the lesson slides' interface art, sized for where it is shown so that nothing is
stretched: the lesson canvas lays out 750 units across and a 1080-pixel screen shows 1.44
pixels a unit.

- card.png: the caption card, 650 x 300 units (also the flag lenses' header, at the same
  proportions);
- pill.png: the skip hint's backing (167 x 67 units) and the lenses' back and replay
  buttons (275 x 110 pixels);
- shade.png: the darkening under the cards and buttons, clear at its top and deepening
  downwards, so the video above it has no edge.

    python3 tools/ui-art/generate_lesson_art.py content/catalog/lesson/art

Pure Python; the outputs are committed and the build never runs it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_ui_art import Canvas, INK, draw, shape_panel, shape_pill  # noqa: E402


def shade(w, h, deepest=0.62):
    """INK whose opacity rises smoothly from nothing at the top to `deepest` at 70 % of the
    height and stays there."""
    c = Canvas(w, h)
    for y in range(h):
        t = min(1.0, (y + 0.5) / (h * 0.7))
        a = deepest * t * t * (3 - 2 * t)
        for x in range(w):
            c.px[y * w + x] = [INK[0] / 255.0, INK[1] / 255.0, INK[2] / 255.0, a]
    return c


PICTURES = {
    "card.png": lambda: shape_panel(936, 432, 56),
    "pill.png": lambda: shape_pill(240, 96),
    "shade.png": lambda: shade(4, 256),
}


if __name__ == "__main__":
    draw(PICTURES, "content/catalog/lesson/art")
