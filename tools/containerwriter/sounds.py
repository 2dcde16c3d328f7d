"""WAVE images for the sample data of sounds, made with the standard
library's `wave` module."""

from __future__ import annotations

import io
import math
import struct
import wave


def wav(rate: int, channels: int, bits: int, frames: bytes) -> bytes:
    """A RIFF/WAVE PCM file holding `frames` (interleaved, little-endian)."""
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(bits // 8)
        w.setframerate(rate)
        w.writeframes(frames)
    return out.getvalue()


def sine_frames(
    frequency: float, rate: int, seconds: float, amplitude: float = 0.5, channels: int = 1, bits: int = 16
) -> bytes:
    """A sine tone as PCM frames, the same value on every channel."""
    count = int(rate * seconds)
    out = bytearray()
    for n in range(count):
        v = amplitude * math.sin(2 * math.pi * frequency * n / rate)
        if bits == 8:
            sample = struct.pack("<B", max(0, min(255, int(round(128 + v * 127)))))
        else:
            sample = struct.pack("<h", max(-32768, min(32767, int(round(v * 32767)))))
        out += sample * channels
    return bytes(out)


def sine_wav(
    frequency: float, rate: int = 48000, seconds: float = 1.0, amplitude: float = 0.5, channels: int = 1, bits: int = 16
) -> bytes:
    return wav(rate, channels, bits, sine_frames(frequency, rate, seconds, amplitude, channels, bits))
