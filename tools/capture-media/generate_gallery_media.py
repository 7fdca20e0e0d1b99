#!/usr/bin/env python3
"""Draws the web gallery's sample captures with the ffmpeg command: three photo-like pictures
(a sky gradient, a sun, the lens' hashtag stamp top right, clear of the gallery's info panel) and one three-second video (a moving pattern
with a tone), 540x960 like a phone capture at half size, plus the gallery file naming them.

    tools/capture-media/generate_gallery_media.py [OUT]   (default: content/remote/gallery)

The outputs are committed; the build never runs this."""
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
W, H = 540, 960

PHOTOS = [
    # file, top colour, bottom colour, sun colour, sun centre (x, y), title's copy key, experience
    ("sunset-dance.png", "0x1b1f5e", "0xff8a3d", "0xffe08a", (380, 300), "GALLERY_ITEM_SUNSET_DANCE",
     "NigeriaData"),
    ("flower-crown.png", "0x2e7d5b", "0xf6d6e6", "0xfff6a8", (150, 240), "GALLERY_ITEM_FLOWER_CROWN",
     "SwedenData"),
    ("manga-walk.png", "0x101830", "0x5a7bd8", "0xf0f4ff", (270, 380), "GALLERY_ITEM_MANGA_WALK",
     "JapanData"),
]


def run(args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *args], check=True)


def stamp(text_size=44):
    return (f"drawtext=fontfile={FONT}:text='#LUMORA':fontsize={text_size}:fontcolor=white@0.92:"
            f"x=w-tw-36:y=48:shadowcolor=black@0.4:shadowx=2:shadowy=2")


def photo(out, top, bottom, sun, centre):
    cx, cy = centre
    # Each shape blends in by the part of the pixel it covers, so its edge stays smooth when
    # the phone shows the picture at twice its size.
    disc = f"clip(90.5-hypot(X-{cx},Y-{cy}),0,1)"
    sun_disc = (f"geq=r='r(X,Y)+({int(sun[2:4], 16)}-r(X,Y))*{disc}':"
                f"g='g(X,Y)+({int(sun[4:6], 16)}-g(X,Y))*{disc}':"
                f"b='b(X,Y)+({int(sun[6:8], 16)}-b(X,Y))*{disc}'")
    ground = "clip(Y-(H*0.72+40*sin(X/70))+0.5,0,1)"
    hills = (f"geq=r='r(X,Y)+(20-r(X,Y))*{ground}':"
             f"g='g(X,Y)+(28-g(X,Y))*{ground}':"
             f"b='b(X,Y)+(48-b(X,Y))*{ground}'")
    run(["-f", "lavfi", "-i",
         f"gradients=s={W}x{H}:c0={top}:c1={bottom}:x0={W // 2}:y0=0:x1={W // 2}:y1={H}:d=1",
         "-vf", f"format=rgb24,{sun_disc},{hills},{stamp()}", "-frames:v", "1", str(out)])


def video(out):
    run(["-f", "lavfi", "-i", f"mandelbrot=s={W}x{H}:rate=30:end_scale=0.05",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3",
         "-t", "3", "-vf", stamp(), "-c:v", "libx264", "-preset", "veryfast", "-b:v", "1500k",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "96k", "-movflags", "+faststart", str(out)])


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "content/remote/gallery"
    out.mkdir(parents=True, exist_ok=True)
    items = []
    for name, top, bottom, sun, centre, title, experience in PHOTOS:
        photo(out / name, top, bottom, sun, centre)
        items.append({"img": f"gallery/{name}", "video": "", "title": title,
                      "description": "GALLERY_ITEM_MADE_WITH_LENS",
                      "experience": experience})
    video(out / "mandelbrot-night.mp4")
    items.insert(1, {"img": "", "video": "gallery/mandelbrot-night.mp4",
                     "title": "GALLERY_ITEM_NIGHT_LIGHTS",
                     "description": "GALLERY_ITEM_VIDEO_CAPTURE", "experience": "GermanyData"})
    (out / "gallery.json").write_text(
        json.dumps({"experiences": {"data": items}}, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
