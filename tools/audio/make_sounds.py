#!/usr/bin/python3
"""Synthesises the app's interface sounds and its background music.

Writes content/catalog/audio/: tap.wav (a soft tick for buttons), chime.wav (a two-note bell
for a finished download or an unlock) and music-loop.ogg (a 16-second loop of pad, bass and
plucked arpeggio over C - Am - F - G that repeats without a seam), and for the landing globe
globe-loop.wav (a 4-second airy hum that loops without a seam; its pitch follows the spin) and
globe-show.wav (a rising shimmer as the globe comes in). The outputs are committed; run this
again only to change them, naming the files to write (all of them without names):

    /usr/bin/python3 tools/audio/make_sounds.py [globe-loop.wav ...]

Needs python3-numpy, and ffmpeg with libvorbis for the Ogg file.
"""

import pathlib
import sys

import numpy as np

import audio_files

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parents[2] / "content" / "catalog" / "audio"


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


def periodic_noise(n, low, high, rng):
    """Noise of `n` samples between `low` and `high` Hz, made in the frequency domain so that
    it wraps round without a seam."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum[(freqs < low) | (freqs > high)] = 0
    noise = np.fft.irfft(spectrum, n)
    return noise / np.max(np.abs(noise))


def globe_loop():
    length = 4.0
    n = int(length * RATE)
    t = np.arange(n) / RATE
    rng = np.random.default_rng(61)
    # Every partial and swell completes whole cycles in the loop, so its end meets its start.
    def cycles(freq):
        return round(freq * length) / length

    drone = np.zeros(n)
    for freq, level in ((110.0, 0.5), (165.0, 0.3), (220.0, 0.22), (330.0, 0.1)):
        drone += level * np.sin(2 * np.pi * cycles(freq) * t)
    swell = 0.75 + 0.25 * np.sin(2 * np.pi * cycles(0.5) * t)
    air = periodic_noise(n, 300.0, 2400.0, rng) * (0.8 + 0.2 * np.sin(2 * np.pi * cycles(1.0) * t))
    return (drone * 0.22 * swell + air * 0.12) * 0.8


def globe_show():
    t = seconds(1.2)
    rng = np.random.default_rng(62)
    sweep = 2 * np.pi * np.cumsum(300.0 + 900.0 * (t / t[-1]) ** 2) / RATE
    tone = np.sin(sweep) * 0.3 + np.sin(2 * sweep) * 0.12
    air = periodic_noise(t.size, 1500.0, 6000.0, rng) * 0.2
    envelope = np.minimum(1.0, t / 0.5) * np.clip((t[-1] - t) / 0.35, 0.0, 1.0)
    sparkle = bell(midi(91), np.clip(t - 0.75, 0.0, None)) * (t > 0.75) * 0.35
    return (tone + air) * envelope * 0.6 + sparkle


def write_wav(path, signal):
    audio_files.write_wav(path, signal, RATE, rounded=False)


def write_ogg(path, signal):
    audio_files.write_ogg(path, signal, RATE, rounded=False, quality=1)


SOUNDS = {
    "tap.wav": lambda path: write_wav(path, tap()),
    "chime.wav": lambda path: write_wav(path, chime()),
    "music-loop.ogg": lambda path: write_ogg(path, music()),
    "globe-loop.wav": lambda path: write_wav(path, globe_loop()),
    "globe-show.wav": lambda path: write_wav(path, globe_show()),
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[1:] or SOUNDS:
        SOUNDS[name](OUT / name)
        print(name, (OUT / name).stat().st_size, "bytes")


if __name__ == "__main__":
    main()
