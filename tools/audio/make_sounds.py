#!/usr/bin/python3
"""Synthesises the app's interface sounds and its background music.

Writes content/catalog/audio/: tap.wav (a soft tick for buttons), chime.wav (a two-note bell
for a finished download or an unlock) and music-loop.ogg (a 16-second loop of pad, bass and
plucked arpeggio over C - Am - F - G that repeats without a seam). The outputs are committed;
run this again only to change them:

    /usr/bin/python3 tools/audio/make_sounds.py

Needs python3-numpy, and ffmpeg with libvorbis for the Ogg file.
"""

import pathlib
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "catalog" / "audio"


def write_wav(path, signal):
    pcm = np.clip(signal, -1.0, 1.0)
    pcm = (pcm * 32767.0).astype("<i2")
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def seconds(duration):
    return np.arange(int(duration * RATE)) / RATE


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def tap():
    t = seconds(0.07)
    body = np.sin(2 * np.pi * 1750 * t) * np.exp(-t * 90)
    click = np.random.default_rng(7).standard_normal(t.size) * np.exp(-t * 600) * 0.25
    attack = np.minimum(1.0, t / 0.002)
    return (body + click) * attack * 0.5


def bell(freq, t):
    # Inharmonic partials of a small bell, the higher ones dying away faster.
    partials = [(1.0, 1.0, 3.0), (2.76, 0.45, 5.0), (5.40, 0.25, 8.0), (8.93, 0.12, 12.0)]
    out = np.zeros_like(t)
    for ratio, level, decay in partials:
        out += level * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t * decay)
    return out * np.minimum(1.0, t / 0.004)


def chime():
    t = seconds(0.9)
    first = bell(midi(88), t)  # E6
    second = np.zeros_like(t)
    offset = int(0.12 * RATE)
    second[offset:] = bell(midi(95), t[: t.size - offset])  # B6
    return (first * 0.5 + second * 0.45) * 0.55


def pluck(freq, duration, rng):
    """Karplus-Strong string: a noise burst through a damped delay line."""
    n = int(duration * RATE)
    period = max(2, int(round(RATE / freq)))
    line = rng.uniform(-1, 1, period)
    out = np.empty(n)
    for i in range(n):
        j = i % period
        out[i] = line[j]
        line[j] = 0.996 * 0.5 * (line[j] + line[(j + 1) % period])
    return out


def music():
    bpm = 120.0
    beat = 60.0 / bpm
    chords = [  # root, third, fifth (MIDI), one bar of four beats each
        (48, 52, 55),  # C
        (45, 48, 52),  # Am
        (41, 45, 48),  # F
        (43, 47, 50),  # G
    ]
    bars = len(chords) * 2
    length = int(bars * 4 * beat * RATE)
    tail = int(2.0 * RATE)  # releases that run past the end wrap onto the start
    mix = np.zeros(length + tail)
    rng = np.random.default_rng(2026)

    def add(signal, start):
        mix[start : start + signal.size] += signal[: mix.size - start]

    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        start = int(bar * 4 * beat * RATE)
        # Pad: the triad an octave up, slow attack and release, gently detuned.
        t = seconds(4 * beat + 1.0)
        envelope = np.minimum(1.0, t / 0.6) * np.clip((4 * beat + 1.0 - t) / 1.0, 0, 1)
        pad = np.zeros_like(t)
        for note in (root + 12, third + 12, fifth + 12):
            for detune in (-0.12, 0.12):
                f = midi(note + detune)
                pad += np.sin(2 * np.pi * f * t) + 0.2 * np.sin(4 * np.pi * f * t)
        add(pad * envelope * 0.035, start)
        # Bass: the root on beats one and three.
        for b in (0, 2):
            t = seconds(beat * 1.8)
            bass = np.sin(2 * np.pi * midi(root - 12) * t) * np.exp(-t * 1.6)
            bass *= np.minimum(1.0, t / 0.01)
            add(bass * 0.22, start + int(b * beat * RATE))
        # Arpeggio in eighths: up and down the chord two octaves up.
        pattern = [root, third, fifth, root + 12, fifth, third, root + 12, fifth]
        for k, note in enumerate(pattern):
            string = pluck(midi(note + 24), beat * 1.5, rng)
            add(string * 0.10, start + int(k * beat / 2 * RATE))

    looped = mix[:length].copy()
    looped[:tail] += mix[length:]
    # A touch of echo (three eighths back), itself wrapped round the loop.
    delay = int(beat * 1.5 * RATE)
    looped += 0.25 * np.roll(looped, delay)
    return looped / np.max(np.abs(looped)) * 0.7


def write_ogg(path, signal):
    with tempfile.TemporaryDirectory() as tmp:
        source = pathlib.Path(tmp) / "music.wav"
        write_wav(source, signal)
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", str(source),
             "-map_metadata", "-1", "-fflags", "+bitexact", "-c:a", "libvorbis", "-q:a", "1",
             str(path)],
            check=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_wav(OUT / "tap.wav", tap())
    write_wav(OUT / "chime.wav", chime())
    write_ogg(OUT / "music-loop.ogg", music())
    for name in ("tap.wav", "chime.wav", "music-loop.ogg"):
        print(name, (OUT / name).stat().st_size, "bytes")


if __name__ == "__main__":
    main()
