"""A small container reader written apart from the writer, to check its output.

It follows the file layout directly and shares no code with the package.
"""

import struct


class Reader:
    def __init__(self, data: bytes):
        self.data = data
        if data[:4] != b"FORM":
            raise ValueError("not a FORM file")
        self.form_length = self.u32(4)
        if self.form_length != len(data) - 8:
            raise ValueError("FORM length does not match the file size")
        self.chunks = []  # (tag, body position, body length)
        pos = 8
        while pos < len(data):
            tag = data[pos : pos + 4].decode("latin-1")
            length = self.u32(pos + 4)
            if pos + 8 + length > len(data):
                raise ValueError(f"chunk {tag} runs past the end")
            self.chunks.append((tag, pos + 8, length))
            pos += 8 + length

    def body(self, tag):
        """Position and length of the first chunk body with that tag."""
        for t, pos, length in self.chunks:
            if t == tag:
                return pos, length
        raise AssertionError(f"no {tag} chunk")

    def text(self, pos):
        """The NUL-terminated text at a position."""
        return self.data[pos : self.data.index(b"\0", pos)].decode()

    # --- primitives -----------------------------------------------------------
    def u32(self, pos):
        return struct.unpack_from("<I", self.data, pos)[0]

    def i32(self, pos):
        return struct.unpack_from("<i", self.data, pos)[0]

    def i16(self, pos):
        return struct.unpack_from("<h", self.data, pos)[0]

    def u16(self, pos):
        return struct.unpack_from("<H", self.data, pos)[0]

    def f32(self, pos):
        return struct.unpack_from("<f", self.data, pos)[0]

    def text(self, pos):
        """A text by its position: zero-terminated, its byte length just before it."""
        if pos == 0:
            return None
        end = self.data.index(b"\0", pos)
        if self.u32(pos - 4) != end - pos:
            raise ValueError(f"text at {pos}: length word disagrees")
        return self.data[pos:end].decode("utf-8")

    def body(self, tag):
        for t, pos, length in self.chunks:
            if t == tag:
                return pos, length
        raise KeyError(tag)

    def tags(self):
        return [t for t, _, _ in self.chunks]

    def pointer_list(self, pos):
        n = self.u32(pos)
        return [self.u32(pos + 4 + 4 * i) for i in range(n)]

    # --- chunks ---------------------------------------------------------------
    def header(self):
        pos, _ = self.body("GEN8")
        v = self.data[pos + 1]
        word = lambda n: self.u32(pos + 4 * n)
        # fmt: off
        h = {"tag_suppression": self.data[pos], "version": v,
             "config_name": self.text(word(2)), "last_instance_id": word(3),
             "last_tile_id": word(4), "game_id": word(5),
             "game_name": self.text(word(10)), "major": word(11)}
        # fmt: on
        if v >= 8:
            h.update(width=word(15), height=word(16), flags=word(17))
        if v >= 10:
            h["display_name"] = self.text(word(25))
        order_at = 128
        count = self.u32(pos + order_at)
        h["room_order"] = [self.i32(pos + order_at + 4 + 4 * i) for i in range(count)]
        after = pos + order_at + 4 + 4 * count
        if h["major"] >= 2 and v >= 14:
            h["game_speed"] = self.f32(after + 40)
            h["usage_report"] = self.u32(after + 44)
            h["game_guid"] = self.data[after + 48 : after + 64]
        return h

    def strings(self):
        pos, _ = self.body("STRG")
        return [self.text(p) for p in self.pointer_list(pos)]

    def scripts(self):
        pos, _ = self.body("SCPT")
        return [None if p == 0 else (self.text(self.u32(p)), self.u32(p + 4)) for p in self.pointer_list(pos)]

    def code(self, version):
        pos, _ = self.body("CODE")
        out = []
        for p in self.pointer_list(pos):
            name, length = self.text(self.u32(p)), self.u32(p + 4)
            if version < 15:
                out.append({"name": name, "bytecode": self.data[p + 8 : p + 8 + length], "at": p + 8})
            else:
                start = p + 12 + self.i32(p + 12)
                # fmt: off
                out.append({"name": name, "locals": self.u32(p + 8), "at": start,
                            "bytecode": self.data[start:start + length],
                            "shares": self.u32(p + 16)})
                # fmt: on
        return out

    def objects(self, version):
        pos, _ = self.body("OBJT")
        out = []
        for p in self.pointer_list(pos):
            if p == 0:
                out.append(None)
                continue
            # fmt: off
            o = {"name": self.text(self.u32(p)), "sprite": self.i32(p + 4),
                 "visible": self.u32(p + 8), "solid": self.u32(p + 12),
                 "depth": self.i32(p + 16), "persistent": self.u32(p + 20),
                 "parent": self.i32(p + 24), "mask": self.i32(p + 28)}
            # fmt: on
            q = p + 32
            if version >= 6:
                o["physics"] = self.u32(q)
                o["density"] = self.f32(q + 12)
                npoints = self.u32(q + 32)
                q += 36
                if version >= 9:
                    o["friction"] = self.f32(q)
                    o["awake"] = self.u32(q + 4)
                    q += 12
                o["points"] = [(self.f32(q + 8 * i), self.f32(q + 8 * i + 4)) for i in range(npoints)]
                q += 8 * npoints
            events = []
            for etype, lp in enumerate(self.pointer_list(q)):
                for ep in self.pointer_list(lp):
                    actions = self.pointer_list(ep + 4)
                    events.append((etype, self.u32(ep), self.i32(actions[0] + 32)))
            o["event_types"] = self.u32(q)
            o["events"] = events
            out.append(o)
        return out

    def rooms(self):
        pos, _ = self.body("ROOM")
        out = []
        for p in self.pointer_list(pos):
            if p == 0:
                out.append(None)
                continue
            r = {
                "name": self.text(self.u32(p)),
                "caption": self.text(self.u32(p + 4)),
                "width": self.i32(p + 8),
                "height": self.i32(p + 12),
                "speed": self.i32(p + 16),
                "persistent": self.u32(p + 20),
                "colour": self.u32(p + 24),
                "show_colour": self.u32(p + 28),
                "creation_code": self.i32(p + 32),
                "flags": self.u16(p + 36),
                "format": self.i16(p + 38),
                "physics": self.u32(p + 56),
                "gravity": (self.f32(p + 76), self.f32(p + 80)),
                "scale": self.f32(p + 84),
                "layers": self.u32(p + 88),
            }
            r["backgrounds"] = [[self.i32(e + 4 * k) for k in range(10)] for e in self.pointer_list(self.u32(p + 40))]
            r["views"] = [[self.i32(e + 4 * k) for k in range(14)] for e in self.pointer_list(self.u32(p + 44))]
            r["instances"] = [
                {
                    "x": self.i32(e),
                    "y": self.i32(e + 4),
                    "object": self.i32(e + 8),
                    "id": self.i32(e + 12),
                    "code": self.i32(e + 16),
                    "xscale": self.f32(e + 20),
                    "yscale": self.f32(e + 24),
                    "colour": self.u32(e + 28),
                    "rotation": self.f32(e + 32),
                    "pre_code": self.i32(e + 36),
                }
                for e in self.pointer_list(self.u32(p + 48))
            ]
            r["tiles"] = [
                [self.i32(e + 4 * k) for k in range(9)] + [self.f32(e + 36), self.f32(e + 40), self.u32(e + 44)]
                for e in self.pointer_list(self.u32(p + 52))
            ]
            out.append(r)
        return out

    def languages(self):
        pos, _ = self.body("LANG")
        nlang, nent = self.i32(pos + 4), self.i32(pos + 8)
        entries = [self.text(self.u32(pos + 12 + 4 * i)) for i in range(nent)]
        langs = []
        q = pos + 12 + 4 * nent
        for _ in range(nlang):
            words = [self.u32(q + 4 * k) for k in range(nent + 2)]
            langs.append((self.text(words[0]), self.text(words[1]), [self.text(w) for w in words[2:]]))
            q += 4 * (nent + 2)
        return entries, langs

    def textures(self, second_gen):
        pos, _ = self.body("TXTR")
        out = []
        for p in self.pointer_list(pos):
            if second_gen:
                out.append((self.u32(p), self.u32(p + 4), self.u32(p + 8)))
            else:
                out.append((self.u32(p), 0, self.u32(p + 4)))
        return out

    def functions(self, version):
        pos, length = self.body("FUNC")
        recs = []
        if version >= 15:
            n = self.i32(pos)
            q = pos + 4
        else:
            n = length // 12
            q = pos
        for _ in range(n):
            recs.append((self.text(self.u32(q)), self.u32(q + 4), self.u32(q + 8)))
            q += 12
        local_table = []
        if version >= 15:
            count = self.u32(q)
            q += 4
            for _ in range(count):
                k, name = self.u32(q), self.text(self.u32(q + 4))
                q += 8
                names = []
                for _ in range(k):
                    names.append((self.u32(q), self.text(self.u32(q + 4))))
                    q += 8
                local_table.append((name, names))
        return recs, local_table

    def variables(self, version):
        pos, length = self.body("VARI")
        if version >= 15:
            counts = (self.u32(pos), self.u32(pos + 4), self.u32(pos + 8))
            q, size = pos + 12, 20
        else:
            counts, q, size = None, pos, 12
        recs = []
        while q + size <= pos + length and self.u32(q) != 0:
            if version >= 15:
                recs.append(
                    (self.text(self.u32(q)), self.i32(q + 4), self.i32(q + 8), self.u32(q + 12), self.u32(q + 16))
                )
            else:
                recs.append((self.text(self.u32(q)), self.u32(q + 4), self.u32(q + 8)))
            q += size
        return counts, recs

    def chain(self, first, n, bits=32):
        """Positions of an occurrence chain, following the distance in the low `bits`."""
        out, pos = [], first
        for _ in range(n):
            out.append(pos)
            word = self.u32(pos + 4) & ((1 << bits) - 1)
            if word & (1 << (bits - 1)):
                word -= 1 << bits
            pos += word
        return out
