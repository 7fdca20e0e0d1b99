#!/usr/bin/python3
"""Rasterises the landing globe's land masses from real map data.

Source: the Natural Earth 1:50m admin-0 countries as packaged by Debian in
r-cran-rnaturalearthdata (Natural Earth is public domain; the R package is CC0), read with
Rscript. Writes content/catalog/globe/globe-land.png: white, its alpha the land (anti-aliased,
country borders drawn as thin lines of lower alpha), laid out for the engine's built-in sphere,
whose texture u runs from longitude -90 eastwards round to -90 again and whose v runs from the
south pole (v = 0) to the north pole. The output is committed; run this again only to change it:

    /usr/bin/python3 tools/globe-map/generate_globe_map.py

Needs r-cran-rnaturalearthdata (with r-base-core) and python3-numpy.
"""

import pathlib
import struct
import subprocess
import zlib

import numpy as np

WIDTH, HEIGHT = 2048, 1024
SUPERSAMPLE = 2
BORDER_ALPHA = 0.55  # land alpha on a border line
OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "catalog" / "globe"

# Prints every ring of every country as "R" followed by "lon lat" lines.
DUMP_RINGS = r"""
suppressMessages(library(sp))
data(countries50, package = "rnaturalearthdata")
for (country in countries50@polygons) {
  for (ring in country@Polygons) {
    cat("R\n")
    write.table(round(ring@coords, 4), row.names = FALSE, col.names = FALSE)
  }
}
"""


def read_rings():
    text = subprocess.run(["Rscript", "-e", DUMP_RINGS], check=True, capture_output=True,
                          text=True).stdout
    rings, current = [], []
    for line in text.splitlines():
        if line == "R":
            if current:
                rings.append(np.array(current, dtype=np.float64))
            current = []
        elif line.strip():
            lon, lat = line.split()
            current.append((float(lon), float(lat)))
    if current:
        rings.append(np.array(current, dtype=np.float64))
    return rings


def to_pixels(ring, width, height):
    """Longitude/latitude to image x (from longitude -180) and y (from the north)."""
    x = (ring[:, 0] + 180.0) / 360.0 * width
    y = (90.0 - ring[:, 1]) / 180.0 * height
    return x, y


def fill(rings, width, height):
    """Even-odd scanline fill of all rings at once: holes and lakes come out as water."""
    x0s, y0s, x1s, y1s = [], [], [], []
    for ring in rings:
        x, y = to_pixels(ring, width, height)
        x0s.append(x)
        y0s.append(y)
        x1s.append(np.roll(x, -1))
        y1s.append(np.roll(y, -1))
    x0, y0 = np.concatenate(x0s), np.concatenate(y0s)
    x1, y1 = np.concatenate(x1s), np.concatenate(y1s)
    mask = np.zeros((height, width), dtype=bool)
    columns = np.arange(width) + 0.5
    for row in range(height):
        yc = row + 0.5
        crossing = (y0 <= yc) != (y1 <= yc)
        t = (yc - y0[crossing]) / (y1[crossing] - y0[crossing])
        xs = np.sort(x0[crossing] + t * (x1[crossing] - x0[crossing]))
        # A pixel is inside when an odd number of crossings lies left of its centre.
        mask[row] = (np.searchsorted(xs, columns) % 2) == 1
    return mask


def borders(rings, width, height):
    """Country outlines as one-pixel lines, sampled densely along every edge. Edges along the
    map's seam (the 180th meridian) or the south pole close rings there and are no border."""
    lines = np.zeros((height, width), dtype=bool)
    for ring in rings:
        x, y = to_pixels(ring, width, height)
        dx, dy = np.roll(x, -1) - x, np.roll(y, -1) - y
        lon, lat = ring[:, 0], ring[:, 1]
        seam = (np.abs(lon) > 179.9) & (np.abs(np.roll(lon, -1)) > 179.9)
        pole = (lat < -89.9) & (np.roll(lat, -1) < -89.9)
        steps = np.maximum(1, np.ceil(np.hypot(dx, dy) * 2).astype(int))
        for i in np.nonzero((np.hypot(dx, dy) < width / 2) & ~seam & ~pole)[0]:
            t = np.linspace(0.0, 1.0, steps[i] + 1)
            px = np.clip((x[i] + t * dx[i]).astype(int), 0, width - 1)
            py = np.clip((y[i] + t * dy[i]).astype(int), 0, height - 1)
            lines[py, px] = True
    return lines


def downsample(image, factor):
    h, w = image.shape
    return image.reshape(h // factor, factor, w // factor, factor).mean(axis=(1, 3))


def write_png(path, rgba):
    height, width, _ = rgba.shape
    raw = b"".join(b"\x00" + rgba[row].tobytes() for row in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def main():
    rings = read_rings()
    w, h = WIDTH * SUPERSAMPLE, HEIGHT * SUPERSAMPLE
    land = fill(rings, w, h).astype(np.float64)
    outline = borders(rings, w, h).astype(np.float64)
    alpha = downsample(land, SUPERSAMPLE)
    line = downsample(outline, SUPERSAMPLE)
    alpha = alpha * (1.0 - (1.0 - BORDER_ALPHA) * np.clip(line * 2.0, 0.0, 1.0))
    # The sphere's u = 0 is longitude -90: the map starts a quarter turn later.
    alpha = np.roll(alpha, -WIDTH // 4, axis=1)
    rgba = np.full((HEIGHT, WIDTH, 4), 255, dtype=np.uint8)
    rgba[:, :, 3] = np.round(alpha * 255.0).astype(np.uint8)
    OUT.mkdir(parents=True, exist_ok=True)
    write_png(OUT / "globe-land.png", rgba)
    print(f"{len(rings)} rings, land {land.mean() * 100:.1f} % of the map")


if __name__ == "__main__":
    main()
