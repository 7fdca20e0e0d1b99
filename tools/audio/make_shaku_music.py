#!/usr/bin/python3
"""Synthesises the music of the Nigeria dance challenge and writes its beat map.

Writes content/catalog/experiences/nigeria/music/:
- shaku-loop.ogg: an 8-bar percussion loop at 100 BPM in 4/4 (19.2 s) in an Afrobeat
  flavour: kick on every beat, claps on two and four, a swung shaker in sixteenths, a
  two-tone bell line and a pitch-bending talking drum answering it, with a fill in the last
  bar. Every note's tail that runs past the end is wrapped onto the start, so the loop has no
  seam. Mixed to about -14 LUFS (measured with ffmpeg's EBU R128 scanner) without clipping.
- shaku-timing.asset.json: the beat map of that loop (a MusicTiming asset), written from the
  same tempo and length the audio is made from, so the two cannot disagree. The track
  "ShakuKoreographyTrack" holds "pulse" on every beat, "pulseOff" half a beat later, "sync"
  at the start of every bar, "trackEnd" at the loop point, and one curve span per beat whose
  curve is 1 on the beat and falls to 0 by the "pulseOff".
- shaku-success.wav: a short bright flourish played at each unlocked move.

The outputs are committed; run this again only to change them:

    /usr/bin/python3 tools/audio/make_shaku_music.py

Needs python3-numpy, and ffmpeg with libvorbis and the ebur128 filter.
"""

import json
import pathlib
import re
import subprocess
import tempfile

import numpy as np

import audio_files

RATE = 22050
BPM = 100
BEATS_PER_BAR = 4
BARS = 8
SAMPLES_PER_BEAT = RATE * 60 // BPM  # 13230: whole samples, so every beat lands on a sample
BEATS = BEATS_PER_BAR * BARS
LENGTH = BEATS * SAMPLES_PER_BEAT  # 423360 samples, 19.2 s
TARGET_LUFS = -14.0
PEAK_CEILING = 0.89  # -1 dBFS, room for the codec's overshoot
EVENT_ID = "ShakuKoreographyTrack"

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "catalog" / "experiences" / "nigeria" / "music"
CLIP_ADDRESS = "Experiences/Nigeria/Music/ShakuLoop"
TIMING_ADDRESS = "nigeria/music/shaku-timing"

# The ring pulse of each beat over its span (time 0 the beat, 1 the next beat): [time, value,
# inTangent, outTangent]. It falls like a struck drum and is 0 from the "pulseOff" on.
PULSE_CURVE = [
    [0.0, 1.0, -6.0, -6.0],
    [0.15, 0.42, -2.6, -2.6],
    [0.3, 0.15, -0.8, -0.8],
    [0.5, 0.0, 0.0, 0.0],
    [1.0, 0.0, 0.0, 0.0],
]


def seconds(duration):
    return np.arange(int(duration * RATE)) / RATE


def band_noise(n, low, high, rng):
    """`n` samples of noise between `low` and `high` Hz, normalised to a peak of 1."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    spectrum[(freqs < low) | (freqs > high)] = 0
    noise = np.fft.irfft(spectrum, n)
    return noise / np.max(np.abs(noise))


def attack(t, time):
    return np.minimum(1.0, t / time)


def kick(rng):
    t = seconds(0.45)
    # The pitch falls from 120 Hz to 48 Hz in the first tenth of a second.
    freq = 48.0 + 72.0 * np.exp(-t * 30.0)
    body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * np.exp(-t * 10.0)
    click = band_noise(t.size, 1500, 5000, rng) * np.exp(-t * 400.0) * 0.18
    return (body + click) * attack(t, 0.0015)


def clap(rng):
    t = seconds(0.3)
    noise = band_noise(t.size, 900, 4200, rng)
    envelope = np.zeros_like(t)
    # Three quick slaps, then the room.
    for offset in (0.0, 0.011, 0.022):
        shifted = np.clip(t - offset, 0, None)
        envelope += (t >= offset) * np.exp(-shifted * 180.0)
    envelope += np.exp(-np.clip(t - 0.022, 0, None) * 22.0) * (t >= 0.022) * 0.45
    return noise * envelope * attack(t, 0.001) * 0.5


def shaker(rng, length=0.09):
    t = seconds(length)
    grains = band_noise(t.size, 4500, 10500, rng)
    envelope = attack(t, 0.012) * np.exp(-t * 45.0)
    return grains * envelope


def bell(freq):
    """A small iron bell: inharmonic partials, the higher ones dying away faster."""
    t = seconds(0.5)
    out = np.zeros_like(t)
    for ratio, level, decay in ((1.0, 1.0, 11.0), (2.32, 0.35, 16.0), (4.25, 0.12, 24.0)):
        out += level * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t * decay)
    return out * attack(t, 0.0015)


def talking_drum(start_freq, end_freq, length=0.32):
    """A pitched membrane whose tension changes as it sounds: the pitch glides from
    `start_freq` to `end_freq`."""
    t = seconds(length)
    glide = np.clip(t / (length * 0.6), 0, 1)
    freq = start_freq + (end_freq - start_freq) * (1 - (1 - glide) ** 2)
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    tone = np.sin(phase) + 0.28 * np.sin(2 * phase + 0.4) + 0.08 * np.sin(3 * phase)
    thump = np.sin(2 * np.pi * start_freq * 0.5 * t) * np.exp(-t * 40.0) * 0.4
    return (tone * np.exp(-t * 8.5) + thump) * attack(t, 0.003)


def step_sample(bar, step, swing=0.0):
    """The first sample of sixteenth `step` (0..15) of `bar`; off sixteenths are pushed late
    by `swing` of a sixteenth."""
    sixteenth = SAMPLES_PER_BEAT / 4
    late = swing * sixteenth if step % 2 else 0.0
    return int(round(bar * BEATS_PER_BAR * SAMPLES_PER_BEAT + step * sixteenth + late))


def loop_mix():
    rng = np.random.default_rng(1960)
    tail = RATE  # one second past the end, wrapped onto the start below
    mix = np.zeros(LENGTH + tail)

    def add(signal, start, level):
        end = min(mix.size, start + signal.size)
        mix[start:end] += signal[: end - start] * level

    kick_sound = kick(rng)
    claps = [clap(rng) for _ in range(2)]
    shakers = [shaker(rng) for _ in range(4)]
    bell_high, bell_low = bell(1320.0), bell(990.0)
    swing = 0.12

    for bar in range(BARS):
        last = bar == BARS - 1
        # Kick on every beat, the first of the bar a little stronger; a ghost kick before beat
        # three every other bar.
        for beat in range(BEATS_PER_BAR):
            add(kick_sound, step_sample(bar, beat * 4), 0.75 if beat == 0 else 0.62)
        if bar % 2 == 1:
            add(kick_sound, step_sample(bar, 7, swing), 0.3)
        # Claps on two and four.
        for beat in (1, 3):
            add(claps[beat // 2], step_sample(bar, beat * 4), 0.5)
        # Shaker in swung sixteenths, pushing on the off-beats.
        for step in range(16):
            level = (0.2, 0.1, 0.28, 0.12)[step % 4]
            add(shakers[(bar * 16 + step) % 4], step_sample(bar, step, swing), level)
        # The bell line: high on the beat, low in between.
        for step, sound, level in ((0, bell_high, 0.22), (3, bell_low, 0.16), (6, bell_low, 0.16),
                                   (8, bell_high, 0.2), (10, bell_low, 0.16),
                                   (12, bell_high, 0.2), (14, bell_low, 0.14)):
            add(sound, step_sample(bar, step, swing), level)
        # The talking drum answers the bell: a phrase over two bars, and a fill to close.
        if last:
            phrase = [(2, 230, 300), (5, 300, 260), (9, 260, 210), (10, 240, 200),
                      (11, 220, 180), (13, 200, 160), (14, 180, 150), (15, 170, 240)]
        elif bar % 2 == 0:
            phrase = [(2, 180, 260), (7, 260, 250), (10, 200, 160), (14, 170, 230)]
        else:
            phrase = [(3, 230, 230), (5, 250, 190), (11, 190, 270), (13, 270, 200)]
        for step, start_freq, end_freq in phrase:
            add(talking_drum(start_freq, end_freq), step_sample(bar, step, swing), 0.42)

    looped = mix[:LENGTH].copy()
    looped[:tail] += mix[LENGTH:]
    return looped


def write_wav(path, signal):
    audio_files.write_wav(path, signal, RATE, rounded=True)


def integrated_loudness(signal):
    """EBU R128 integrated loudness of `signal` played twice round the loop."""
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "measure.wav"
        write_wav(path, np.tile(signal, 2))
        run = subprocess.run(
            ["ffmpeg", "-hide_banner", "-nostats", "-i", str(path), "-af",
             "ebur128", "-f", "null", "-"],
            check=True, capture_output=True, text=True)
    found = re.findall(r"I:\s+(-?[0-9.]+) LUFS", run.stderr)
    return float(found[-1])


def soft_limit(signal, ceiling):
    """Leaves everything below 70 % of `ceiling` alone and bends the rest smoothly towards
    the ceiling, so the loudest drum hits are rounded rather than clipped."""
    knee = 0.7 * ceiling
    magnitude = np.abs(signal)
    over = magnitude > knee
    bent = knee + (ceiling - knee) * np.tanh((magnitude - knee) / (ceiling - knee))
    return np.where(over, np.sign(signal) * bent, signal)


def master(signal):
    """Brings the loop to the target loudness below the peak ceiling."""
    for _ in range(4):
        gain = 10.0 ** ((TARGET_LUFS - integrated_loudness(signal)) / 20.0)
        signal = soft_limit(signal * gain, PEAK_CEILING)
    return signal


def write_ogg(path, signal):
    audio_files.write_ogg(path, signal, RATE, rounded=True, quality=2)


def success():
    """A rising three-note figure on the bells with a shaker swish: a move unlocked."""
    rng = np.random.default_rng(7)
    out = np.zeros(int(0.9 * RATE))
    for k, freq in enumerate((990.0, 1320.0, 1760.0)):
        note = bell(freq)
        start = int(k * 0.085 * RATE)
        end = min(out.size, start + note.size)
        out[start:end] += note[: end - start] * (0.35 + 0.1 * k)
    drum = talking_drum(200, 300, 0.3)
    out[: drum.size] += drum * 0.3
    swish = shaker(rng, 0.25)
    start = int(0.17 * RATE)
    out[start : start + swish.size] += swish * 0.25
    fade = np.clip((out.size - np.arange(out.size)) / (0.15 * RATE), 0, 1)
    out *= fade
    return out / np.max(np.abs(out)) * 0.8


def beat_map():
    """The MusicTiming asset of the loop, from the same tempo and length as the audio."""
    events = []
    for beat in range(BEATS):
        start = beat * SAMPLES_PER_BEAT
        # Text moments first: at a shared sample the curve comes last, so a listener that
        # reads the curve value of every event of the track ends the frame on the curve's.
        events.append({"startSample": start, "payload": "Text", "text": "pulse"})
        if beat % BEATS_PER_BAR == 0:
            events.append({"startSample": start, "payload": "Text", "text": "sync"})
        events.append({"startSample": start, "endSample": start + SAMPLES_PER_BEAT - 1,
                       "payload": "Curve", "curve": PULSE_CURVE})
        events.append({"startSample": start + SAMPLES_PER_BEAT // 2, "payload": "Text",
                       "text": "pulseOff"})
    events.append({"startSample": LENGTH, "payload": "Text", "text": "trackEnd"})
    events.sort(key=lambda e: e["startSample"])  # stable: keeps the order above at a sample
    return {
        "type": "MusicTiming",
        "address": TIMING_ADDRESS,
        "name": "shaku-timing",
        "fields": {
            "clip": {"asset": CLIP_ADDRESS},
            "tempo": [{"startSample": 0, "samplesPerBeat": SAMPLES_PER_BEAT,
                       "beatsPerMeasure": BEATS_PER_BAR}],
            "tracks": [{"eventId": EVENT_ID, "events": events}],
        },
    }


def write_beat_map(path):
    doc = beat_map()
    events = doc["fields"]["tracks"][0]["events"]
    doc["fields"]["tracks"][0]["events"] = ["@%d" % i for i in range(len(events))]
    # One event a line keeps the file readable and its diffs small.
    text = json.dumps(doc, indent=2)
    for i, event in enumerate(events):
        text = text.replace('"@%d"' % i, json.dumps(event, separators=(", ", ": ")), 1)
    path.write_text(text + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    loop = master(loop_mix())
    write_ogg(OUT / "shaku-loop.ogg", loop)
    write_beat_map(OUT / "shaku-timing.asset.json")
    write_wav(OUT / "shaku-success.wav", success())
    print("loop: %.1f LUFS, peak %.3f" % (integrated_loudness(loop), np.max(np.abs(loop))))
    for name in ("shaku-loop.ogg", "shaku-timing.asset.json", "shaku-success.wav"):
        print(name, (OUT / name).stat().st_size, "bytes")


if __name__ == "__main__":
    main()
