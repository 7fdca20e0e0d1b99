#!/usr/bin/env python3
"""Renders the lessons' intro videos: a looping animated title card per country in its
colours with a soft chord as the sound track, H.264 + AAC in MP4 (720x1280, 24 fps, 4 s).

    tools/video/make_lesson_videos.py [OUT_DIR]   (default: content/remote/videos)
    tools/video/make_lesson_videos.py --test-fixture PATH
        a small card (96x160, 24 fps, 2 s, in Nigeria's colours) for the decoder's tests
        (the committed card is from an earlier version that also drew a wordmark low down;
        the tests cut it at byte offsets, so it is kept as it is)

Needs the `ffmpeg` command (Debian's ffmpeg package). The outputs are committed, so the
build never runs this.
"""
import os
import subprocess
import sys

WIDTH, HEIGHT, FPS, SECONDS = 720, 1280, 24, 4
FONT = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"

# file name, title, two background colours, accent colour, chord (Hz)
LESSONS = [
    ("nigeria-intro.mp4", "NIGERIA", "0x0b6b3a", "0x031f12", "0xf4f1e6", (220.0, 277.2, 329.6)),
    ("southkorea-intro.mp4", "SOUTH KOREA", "0x1a3a8c", "0x0a0f2b", "0xe63946", (261.6, 329.6, 392.0)),
    ("usa-intro.mp4", "USA", "0x1c2f6e", "0x080c22", "0xe8403a", (196.0, 246.9, 293.7)),
    ("germany-intro.mp4", "GERMANY", "0x2a2a2a", "0x000000", "0xffce00", (174.6, 220.0, 261.6)),
    ("greece-intro.mp4", "GREECE", "0x1766b5", "0x07264a", "0xffffff", (293.7, 370.0, 440.0)),
    ("japan-intro.mp4", "JAPAN", "0xf4efe6", "0xd9d0c0", "0xbc002d", (329.6, 392.0, 493.9)),
    ("sweden-intro.mp4", "SWEDEN", "0x1b5fa8", "0x0a2547", "0xfecc02", (246.9, 311.1, 370.0)),
    ("brazil-intro.mp4", "BRAZIL", "0x11813f", "0x033318", "0xfedf00", (207.7, 261.6, 311.1)),
]


def video_filter(title, c0, c1, accent):
    # A slow diagonal gradient; two accent bands that glide across above the title; the title
    # rising into place and a thin rule growing under it. Every motion is periodic in SECONDS,
    # so the loop has no seam. The lower part stays plain: the lesson's shade and slide cards
    # lie over it, and anything drawn there would show through around them.
    period = f"(2*PI*t/{SECONDS})"
    return ",".join([
        f"gradients=s={WIDTH}x{HEIGHT}:c0={c0}:c1={c1}:x0=0:y0=0:x1={WIDTH}:y1={HEIGHT}"
        f":nb_colors=2:speed=0.0001:d={SECONDS}:r={FPS}",
        f"drawbox=x=0:y='{HEIGHT}*0.30+40*sin({period})':w={WIDTH}:h=6:color={accent}@0.55:t=fill",
        f"drawbox=x=0:y='{HEIGHT}*0.14-40*sin({period})':w={WIDTH}:h=6:color={accent}@0.55:t=fill",
        f"drawbox=x='{WIDTH}/2-(150+60*sin({period}))':y={HEIGHT}*0.5+70:"
        f"w='2*(150+60*sin({period}))':h=8:color={accent}:t=fill",
        f"drawtext=fontfile={FONT}:text='{title}':fontsize=92:fontcolor={accent}:"
        f"x=(w-text_w)/2:y='h/2-text_h-10+12*sin({period})'",
        "format=yuv420p",
    ])


def audio_source(chord):
    # A soft chord whose swell repeats every SECONDS, silent at the seam.
    tones = "+".join(f"sin(2*PI*{f}*t)" for f in chord)
    envelope = f"(0.5-0.5*cos(2*PI*t/{SECONDS}))"
    return f"aevalsrc='0.18*{envelope}*({tones})/{len(chord)}':s=44100:d={SECONDS}"


def render(out_dir, name, title, c0, c1, accent, chord, size=(WIDTH, HEIGHT), seconds=SECONDS):
    global WIDTH, HEIGHT, SECONDS
    WIDTH, HEIGHT, SECONDS = size[0], size[1], seconds
    path = os.path.join(out_dir, name)
    cmd = [
        "ffmpeg", "-v", "error", "-y",
        "-f", "lavfi", "-i", video_filter(title, c0, c1, accent),
        "-f", "lavfi", "-i", audio_source(chord),
        "-c:v", "libx264", "-preset", "veryslow", "-crf", "30", "-g", str(FPS * SECONDS),
        "-bf", "0", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "48k", "-ac", "1",
        "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
        "-flags:a", "+bitexact", "-movflags", "+faststart",
        "-t", str(SECONDS), path,
    ]
    subprocess.run(cmd, check=True)
    print(f"{path}: {os.path.getsize(path)} bytes")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--test-fixture":
        out_dir, name = os.path.split(os.path.abspath(sys.argv[2]))
        os.makedirs(out_dir, exist_ok=True)
        _, title, c0, c1, accent, chord = LESSONS[0]
        render(out_dir, name, "N", c0, c1, accent, chord, size=(96, 160), seconds=2)
        return
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "content", "remote", "videos")
    os.makedirs(out_dir, exist_ok=True)
    for lesson in LESSONS:
        render(out_dir, *lesson)


if __name__ == "__main__":
    main()
