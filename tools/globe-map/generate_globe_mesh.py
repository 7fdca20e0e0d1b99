#!/usr/bin/python3
"""Writes the landing globe's sphere as content/catalog/globe/globe.glb.

A unit-radius sphere finer than the built-in one (96 segments round, 48 from pole to pole), so
its outline stays round at the size the landing page shows it, with texture coordinates laid
out like the land map of generate_globe_map.py: u = 0 at longitude -90 growing eastwards,
v = 0 at the south pole. Positions follow the engine's latitude/longitude convention
(latitude 0 / longitude 0 on +z, positive longitude towards -x); the file is glTF, so x is
mirrored on the way out and the loader mirrors it back. The output is committed; run this
again only to change it:

    /usr/bin/python3 tools/globe-map/generate_globe_mesh.py

Needs python3-numpy.
"""

import json
import pathlib
import struct

import numpy as np

SEGMENTS, RINGS = 96, 48
OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "catalog" / "globe" / "globe.glb"


def sphere():
    lat = np.radians(np.linspace(-90.0, 90.0, RINGS + 1))
    lon = np.radians(np.linspace(-90.0, 270.0, SEGMENTS + 1))
    la, lo = np.meshgrid(lat, lon, indexing="ij")
    positions = np.stack([-np.cos(la) * np.sin(lo), np.sin(la), np.cos(la) * np.cos(lo)], axis=-1)
    uvs = np.stack([np.broadcast_to(np.linspace(0, 1, SEGMENTS + 1), la.shape),
                    np.broadcast_to(np.linspace(0, 1, RINGS + 1)[:, None], la.shape)], axis=-1)
    positions = positions.reshape(-1, 3)
    uvs = uvs.reshape(-1, 2)
    stride = SEGMENTS + 1
    triangles = []
    for i in range(RINGS):
        for j in range(SEGMENTS):
            a, b = i * stride + j, i * stride + j + 1
            c, d = b + stride, a + stride
            for tri in ((a, b, c), (a, c, d)):
                p = positions[list(tri)]
                normal = np.cross(p[1] - p[0], p[2] - p[0])
                if np.linalg.norm(normal) < 1e-9:
                    continue  # the cells at the poles are triangles
                # The engine draws clockwise front faces: cross(b - a, c - a) points outwards.
                if np.dot(normal, p.mean(axis=0)) < 0:
                    tri = (tri[0], tri[2], tri[1])
                triangles.append(tri)
    return positions, uvs, np.array(triangles, dtype=np.uint32)


def glb(positions, uvs, indices):
    pos = (positions * np.array([-1.0, 1.0, 1.0])).astype(np.float32)
    nrm = pos.copy()  # a unit sphere: the normal is the position
    tex = np.stack([uvs[:, 0], 1.0 - uvs[:, 1]], axis=-1).astype(np.float32)  # glTF v runs down
    blobs = [pos.tobytes(), nrm.tobytes(), tex.tobytes(), indices.tobytes()]
    views, offset = [], 0
    for blob in blobs:
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob)})
        offset += len(blob)
    count = len(pos)
    doc = {
        "asset": {"version": "2.0", "generator": "tools/globe-map/generate_globe_mesh.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Globe", "mesh": 0}],
        "meshes": [{"name": "Globe", "primitives": [
            {"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
             "min": pos.min(axis=0).tolist(), "max": pos.max(axis=0).tolist()},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": count, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5125, "count": int(indices.size), "type": "SCALAR"},
        ],
        "bufferViews": views,
        "buffers": [{"byteLength": offset}],
    }
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary = b"".join(blobs)
    binary += b"\0" * (-len(binary) % 4)
    total = 12 + 8 + len(text) + 8 + len(binary)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A)
            + text + struct.pack("<II", len(binary), 0x004E4942) + binary)


def main():
    positions, uvs, indices = sphere()
    OUT.write_bytes(glb(positions, uvs, indices))
    print(f"{len(positions)} vertices, {len(indices)} triangles, {OUT.stat().st_size} bytes")


if __name__ == "__main__":
    main()
