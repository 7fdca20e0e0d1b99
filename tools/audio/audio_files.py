"""Writes the generated sounds: 16-bit mono WAV files, and Vorbis files through ffmpeg."""

import pathlib
import subprocess
import tempfile
import wave

import numpy as np


def write_wav(path, signal, rate, rounded):
    """`rounded` rounds samples to the nearest step; otherwise they are truncated towards 0 (how
    the app's first sounds were written, kept so they regenerate unchanged)."""
    pcm = np.clip(signal, -1.0, 1.0) * 32767.0
    pcm = (np.round(pcm) if rounded else pcm).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(pcm.tobytes())


def write_ogg(path, signal, rate, rounded, quality):
    """Vorbis at ffmpeg's quality `quality`, with no metadata, the same bytes on every run."""
    with tempfile.TemporaryDirectory() as tmp:
        source = pathlib.Path(tmp) / "music.wav"
        write_wav(source, signal, rate, rounded)
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", str(source),
             "-map_metadata", "-1", "-fflags", "+bitexact", "-c:a", "libvorbis", "-q:a",
             str(quality), str(path)],
            check=True)
