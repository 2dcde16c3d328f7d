import io
import struct
import unittest
import wave

from containerwriter import AudioData, Container, Header, Sound, Sounds, from_json, sounds
from containerwriter.description import DescriptionError
from containerwriter.tests.reader import Reader


class SoundChunksTest(unittest.TestCase):
    def test_entries_and_data(self):
        tone = sounds.sine_wav(440, rate=22050, seconds=0.01, bits=8)
        data = Container(
            Header(), Sounds([Sound("snd_beep", volume=0.5, audio=1), None]), AudioData([None, tone])
        ).to_bytes()
        r = Reader(data)
        pos, _ = r.body("SOND")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 8), 0)
        e = r.u32(pos + 4)
        self.assertEqual(r.text(r.u32(e)), "snd_beep")
        self.assertEqual(r.i32(e + 4), 101)
        self.assertEqual(r.text(r.u32(e + 8)), ".wav")
        self.assertEqual(r.text(r.u32(e + 12)), "snd_beep.wav")
        self.assertEqual(struct.unpack_from("<ff", data, e + 20), (0.5, 0.0))
        self.assertEqual((r.i32(e + 28), r.i32(e + 32)), (0, 1))

        pos, _ = r.body("AUDO")
        self.assertEqual(r.u32(pos), 2)
        self.assertEqual(r.u32(pos + 4), 0)
        at = r.u32(pos + 8)
        self.assertEqual(at % 4, 0)
        self.assertEqual(data[at + 4 : at + 4 + r.u32(at)], tone)

    def test_sine_reads_back_with_wave(self):
        image = sounds.sine_wav(1000, rate=8000, seconds=0.5, channels=2, bits=16)
        with wave.open(io.BytesIO(image)) as w:
            self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()), (2, 2, 8000, 4000))
            frames = w.readframes(3)
        # 1000 Hz at 8000 frames a second: a quarter turn every two frames.
        left = struct.unpack_from("<hhhhhh", frames)[0::2]
        self.assertEqual(left, (0, int(round(0.5 * 32767 * 0.7071067811865476)), int(round(0.5 * 32767))))

    def test_json(self):
        c = from_json(
            {
                "sounds": [{"name": "snd_a", "audio": 0, "flags": 100}],
                "audio": [{"sine": {"frequency": 440, "seconds": 0.01}}, {"hex": "00010203"}],
            }
        )
        data, layout = c.build()
        r = Reader(data)
        entry = layout.labels["SOND:entry:0"]
        self.assertEqual(r.i32(entry + 4), 100)
        second = layout.labels["AUDO:entry:1"]
        self.assertEqual(data[second : second + 8], b"\x04\0\0\0\0\x01\x02\x03")
        with self.assertRaises(DescriptionError):
            from_json({"audio": [{"sine": {"frequency": 440}, "hex": "00"}]})
        with self.assertRaises(DescriptionError):
            from_json({"audio": [{"sine": {"pitch": 440}}]})


if __name__ == "__main__":
    unittest.main()
