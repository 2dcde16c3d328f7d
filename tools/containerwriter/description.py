"""Builds a `Container` from the JSON description documented in README.md."""

from __future__ import annotations

import dataclasses
import json
import os

from . import chunks as ch
from . import images
from . import audio_groups, debug_side, sounds, vector
from . import assembler
from .container import Container


class DescriptionError(ValueError):
    pass


def _make(cls, obj: dict, where: str, **converted):
    """A dataclass from a JSON object; unknown keys are an error."""
    if not isinstance(obj, dict):
        raise DescriptionError(f"{where}: expected an object")
    # A chunk's own tag is fixed, except for raw chunks where it is required.
    known = {f.name for f in dataclasses.fields(cls) if f.name != "tag" or f.default is dataclasses.MISSING}
    unknown = set(obj) - known - set(converted)
    if unknown:
        raise DescriptionError(f"{where}: unknown keys {sorted(unknown)}")
    args = {k: v for k, v in obj.items() if k not in converted}
    args.update({k: v for k, v in converted.items() if v is not None})
    try:
        return cls(**args)
    except TypeError as e:
        raise DescriptionError(f"{where}: {e}") from None


def _hex(value, where: str) -> bytes:
    try:
        return bytes.fromhex(value)
    except (TypeError, ValueError):
        raise DescriptionError(f"{where}: not a hex text") from None


def _bytes16(data: dict, key: str, where: str):
    return _hex(data[key], f"{where}.{key}") if key in data else None


def _list(data, key: str):
    value = data.get(key, [])
    if not isinstance(value, list):
        raise DescriptionError(f"{key}: expected a list")
    return value


def _header(d: dict) -> ch.Header:
    return _make(
        ch.Header,
        d,
        "header",
        guid=_bytes16(d, "guid", "header"),
        usage_guid=_bytes16(d, "usage_guid", "header"),
        game_guid=_bytes16(d, "game_guid", "header"),
    )


def _options(d: dict) -> ch.Options:
    numbered = None
    if "numbered" in d:
        numbered = ch.Options().numbered
        numbered.update({int(k): bool(v) for k, v in d["numbered"].items()})
    extra = {int(k): bool(v) for k, v in d.get("extra_bits", {}).items()} or None
    image = None
    if "loading_image_hex" in d:
        image = _hex(d["loading_image_hex"], "options.loading_image_hex")
    constants = [tuple(p) for p in d.get("constants", [])]
    rest = {k: v for k, v in d.items() if k != "loading_image_hex"}
    return _make(
        ch.Options, rest, "options", numbered=numbered, extra_bits=extra, loading_image=image, constants=constants
    )


def _languages(d: dict) -> ch.Languages:
    langs = [_make(ch.Language, l, f"languages[{i}]") for i, l in enumerate(_list(d, "languages"))]
    return _make(ch.Languages, d, "languages", languages=langs)


def _code(entries: list) -> ch.Code:
    out = []
    for i, e in enumerate(entries):
        where = f"code[{i}]"
        bytecode = None
        if "bytecode" in e:
            bytecode = _hex(e["bytecode"], where + ".bytecode")
        if "words" in e:
            bytecode = b"".join((w & 0xFFFFFFFF).to_bytes(4, "little") for w in e["words"])
        rest = {k: v for k, v in e.items() if k != "words"}
        out.append(_make(ch.CodeEntry, rest, where, bytecode=bytecode))
    return ch.Code(out)


def _occurrences(d: dict) -> list:
    return [tuple(o) for o in d.get("occurrences", [])]


def _functions(funcs: list, code_locals: list) -> ch.Functions:
    fs = [_make(ch.Function, f, f"functions[{i}]", occurrences=_occurrences(f)) for i, f in enumerate(funcs)]
    ls = [_make(ch.CodeLocals, l, f"code_locals[{i}]") for i, l in enumerate(code_locals)]
    return ch.Functions(fs, ls)


def _variables(d: dict) -> ch.Variables:
    vs = [
        _make(ch.Variable, v, f"variables.entries[{i}]", occurrences=_occurrences(v))
        for i, v in enumerate(_list(d, "entries"))
    ]
    rest = {k: v for k, v in d.items() if k != "entries"}
    return _make(ch.Variables, rest, "variables", variables=vs)


def _objects(objs: list) -> ch.Objects:
    out = []
    for i, o in enumerate(objs):
        if o is None:
            out.append(None)
            continue
        where = f"objects[{i}]"
        events = [_make(ch.Event, e, f"{where}.events[{k}]") for k, e in enumerate(_list(o, "events"))]
        points = [tuple(p) for p in o.get("points", [])]
        out.append(_make(ch.Object, o, where, events=events, points=points))
    return ch.Objects(out)


def _rooms(rooms: list) -> ch.Rooms:
    out = []
    for i, r in enumerate(rooms):
        if r is None:
            out.append(None)
            continue
        where = f"rooms[{i}]"
        parts = {}
        for key, cls in (
            ("backgrounds", ch.Background),
            ("views", ch.View),
            ("instances", ch.Instance),
            ("tiles", ch.Tile),
        ):
            parts[key] = [_make(cls, x, f"{where}.{key}[{k}]") for k, x in enumerate(_list(r, key))]
        layers = []
        for k, l in enumerate(_list(r, "layers")):
            at = f"{where}.layers[{k}]"
            tiles = [_make(ch.Tile, t, f"{at}.tiles[{n}]") for n, t in enumerate(_list(l, "tiles"))]
            sprites = [_make(ch.LayerSprite, s, f"{at}.sprites[{n}]") for n, s in enumerate(_list(l, "sprites"))]
            layers.append(_make(ch.Layer, l, at, tiles=tiles, sprites=sprites))
        parts["layers"] = layers
        out.append(_make(ch.Room, r, where, **parts))
    return ch.Rooms(out)


def _texture(d: dict, i: int, base_dir: str) -> ch.Texture:
    where = f"textures[{i}]"
    sources = [k for k in ("png", "png_file", "raw", "hex") if k in d]
    if len(sources) != 1:
        raise DescriptionError(f"{where}: give exactly one of png, png_file, raw, hex")
    kind = sources[0]
    if kind == "png":
        p = d["png"]
        rgba = p.get("rgba", [255, 255, 255, 255])
        data = images.solid_png(p["width"], p["height"], tuple(rgba))
    elif kind == "png_file":
        with open(os.path.join(base_dir, d["png_file"]), "rb") as f:
            data = f.read()
    elif kind == "raw":
        r = d["raw"]
        data = images.raw_block(r["width"], r["height"], r.get("format", 0), _hex(r.get("hex", ""), where + ".raw.hex"))
    else:
        data = _hex(d["hex"], where + ".hex")
    rest = {k: v for k, v in d.items() if k != kind}
    return _make(ch.Texture, rest, where, data=data)


def _sprite(d: dict, i: int) -> ch.Sprite:
    where = f"sprites[{i}]"
    masks = []
    for k, m in enumerate(d.get("masks", [])):
        masks.append(_hex(m, f"{where}.masks[{k}]") if isinstance(m, str) else m)
    converted = {"masks": masks}
    for key in ("bbox", "origin"):
        if key in d:
            converted[key] = tuple(d[key])
    if isinstance(d.get("vector"), dict):
        try:
            converted["vector"] = vector.block_from_json(d["vector"])
        except (TypeError, ValueError, KeyError) as e:
            raise DescriptionError(f"{where}.vector: {e}")
    elif isinstance(d.get("vector"), str):
        converted["vector"] = _hex(d["vector"], where + ".vector")
    if isinstance(d.get("skeleton"), dict):
        sk = d["skeleton"]
        png = sk.get("page_png")
        page = b""
        if png:
            # Vertical stripes of equal width, one colour each (one colour: a solid page).
            stripes = png.get("stripes", [png.get("rgba", [255, 255, 255, 255])])
            w, h = png["width"], png["height"]
            row = b"".join(bytes(stripes[min(x * len(stripes) // w, len(stripes) - 1)]) for x in range(w))
            page = images.png(w, h, row * h)
        # The skeleton JSON as text, or as a JSON value written out as text.
        skeleton_json = sk.get("json", "")
        if not isinstance(skeleton_json, (str, bytes)):
            skeleton_json = json.dumps(skeleton_json)
        converted["skeleton"] = (
            skeleton_json,
            sk.get("atlas", ""),
            page,
            sk.get("page_width", png["width"] if png else 0),
            sk.get("page_height", png["height"] if png else 0),
        )
    return _make(ch.Sprite, d, where, **converted)


def _font(d: dict, i: int) -> ch.Font:
    where = f"fonts[{i}]"
    glyphs = [
        _make(ch.Glyph, g, f"{where}.glyphs[{k}]") if isinstance(g, dict) else ch.Glyph(*g)
        for k, g in enumerate(d.get("glyphs", []))
    ]
    return _make(ch.Font, d, where, glyphs=glyphs)


def _audio(d, i: int, base_dir: str):
    where = f"audio[{i}]"
    if d is None:
        return None
    if not isinstance(d, dict):
        raise DescriptionError(f"{where}: expected an object or null")
    kinds = [k for k in ("sine", "wav_file", "hex") if k in d]
    if len(kinds) != 1 or len(d) != 1:
        raise DescriptionError(f"{where}: give exactly one of sine, wav_file, hex")
    if "hex" in d:
        return _hex(d["hex"], where + ".hex")
    if "wav_file" in d:
        with open(os.path.join(base_dir, d["wav_file"]), "rb") as f:
            return f.read()
    tone = d["sine"]
    known = {"frequency", "rate", "seconds", "amplitude", "channels", "bits"}
    if not isinstance(tone, dict) or set(tone) - known or "frequency" not in tone:
        raise DescriptionError(f"{where}.sine: keys are {sorted(known)}, frequency required")
    return sounds.sine_wav(**tone)


def _extensions(packages: list) -> ch.Extensions:
    def package(p: dict, i: int):
        # fmt: off
        files = [_make(ch.ExtensionFile, f, f"extensions[{i}].files[{j}]",
                       functions=[_make(ch.ExtensionFunction, fn, f"extensions[{i}].files[{j}].functions[{k}]")
                                  for k, fn in enumerate(f.get("functions", []))])
                 for j, f in enumerate(p.get("files", []))]
        # fmt: on
        return _make(ch.ExtensionPackage, p, f"extensions[{i}]", files=files)

    return ch.Extensions([None if p is None else package(p, i) for i, p in enumerate(packages)])


# fmt: off
TOP_KEYS = {"header", "options", "languages", "code", "functions", "code_locals",
            "variables", "strings", "scripts", "global_init", "objects", "rooms",
            "textures", "texture_pages", "sprites", "paths", "sounds", "audio", "chunks", "order", "hostile",
            "background_images", "shaders", "audio_groups", "audio_group_files", "extensions",
            "debug_side"}
# fmt: on

TOP_KEYS |= {"fonts"}


def from_json(spec: dict, base_dir: str = ".") -> Container:
    """The container a JSON description asks for (hostile steps are not applied
    here: see `build_bytes`)."""
    unknown = set(spec) - TOP_KEYS
    if unknown:
        raise DescriptionError(f"unknown top-level keys {sorted(unknown)}")
    spec = assembler.expand(spec)  # code given as assembler text
    c = Container()
    if "header" in spec:
        c.add(_header(spec["header"]))
    if "options" in spec:
        c.add(_options(spec["options"]))
    if "languages" in spec:
        c.add(_languages(spec["languages"]))
    if "code" in spec:
        c.add(_code(spec["code"]))
    if "functions" in spec or "code_locals" in spec:
        c.add(_functions(spec.get("functions", []), spec.get("code_locals", [])))
    if "variables" in spec:
        c.add(_variables(spec["variables"]))
    if "strings" in spec:
        c.add(ch.Strings(list(spec["strings"])))
    if "scripts" in spec:
        c.add(
            ch.Scripts(
                [None if s is None else _make(ch.Script, s, f"scripts[{i}]") for i, s in enumerate(spec["scripts"])]
            )
        )
    if "global_init" in spec:
        c.add(ch.GlobalInit(list(spec["global_init"])))
    if "objects" in spec:
        c.add(_objects(spec["objects"]))
    if "rooms" in spec:
        c.add(_rooms(spec["rooms"]))
    if "textures" in spec:
        c.add(ch.Textures([_texture(t, i, base_dir) for i, t in enumerate(spec["textures"])]))
    if "texture_pages" in spec:
        c.add(
            ch.TexturePages(
                [_make(ch.PageEntry, e, f"texture_pages[{i}]") for i, e in enumerate(spec["texture_pages"])]
            )
        )
    if "sprites" in spec:
        c.add(ch.Sprites([None if s is None else _sprite(s, i) for i, s in enumerate(spec["sprites"])]))
    if "background_images" in spec:
        # fmt: off
        c.add(ch.Backgrounds([None if b is None else _make(ch.BackgroundEntry, b, f"background_images[{i}]")
                              for i, b in enumerate(spec["background_images"])]))
        # fmt: on
    if "paths" in spec:
        # fmt: off
        c.add(ch.Paths([None if p is None else
                        _make(ch.Path, p, f"paths[{i}]", points=[tuple(q) for q in p.get("points", [])])
                        for i, p in enumerate(spec["paths"])]))
        # fmt: on
    if "fonts" in spec:
        c.add(ch.Fonts([None if f is None else _font(f, i) for i, f in enumerate(spec["fonts"])]))
    if "sounds" in spec:
        c.add(
            ch.Sounds([None if s is None else _make(ch.Sound, s, f"sounds[{i}]") for i, s in enumerate(spec["sounds"])])
        )
    if "shaders" in spec:
        c.add(
            ch.Shaders(
                [None if s is None else _make(ch.Shader, s, f"shaders[{i}]") for i, s in enumerate(spec["shaders"])]
            )
        )
    if "audio" in spec:
        c.add(ch.AudioData([_audio(a, i, base_dir) for i, a in enumerate(_list(spec, "audio"))]))
    if "audio_groups" in spec:
        c.add(ch.AudioGroups(list(spec["audio_groups"])))
    if "extensions" in spec:
        c.add(_extensions(spec["extensions"]))
    for i, raw in enumerate(spec.get("chunks", [])):
        where = f"chunks[{i}]"
        rest = {k: v for k, v in raw.items() if k != "hex"}
        c.add(_make(ch.RawChunk, rest, where, data=_hex(raw.get("hex", ""), where + ".hex")))
    if "order" in spec:
        c.order = list(spec["order"])
    return c


def build_bytes(spec: dict, base_dir: str = "."):
    """The finished file bytes and layout, hostile steps applied in order."""
    from . import hostile

    data, layout = from_json(spec, base_dir).build()
    for op in spec.get("hostile", []):
        data = hostile.apply(data, layout, op)
    return data, layout


def group_files(spec: dict, base_dir: str = ".") -> dict:
    """The audio-group files a description asks for: {file name: bytes}.
    "audio_group_files": {"1": [audio entries as in "audio"]} or
    {"1": {"entries": [...], "tag": "AUDO", "declared_size": n, "entry_offsets": [...]}}."""
    out = {}
    for key, value in spec.get("audio_group_files", {}).items():
        where = f"audio_group_files[{key}]"
        if isinstance(value, list):
            value = {"entries": value}
        if not isinstance(value, dict) or set(value) - {"entries", "tag", "declared_size", "entry_offsets"}:
            raise DescriptionError(f"{where}: a list of audio entries or an object with entries")
        entries = [_audio(a, i, base_dir) for i, a in enumerate(value.get("entries", []))]
        out[audio_groups.file_name(int(key))] = audio_groups.group_file(
            entries, value.get("tag", "AUDO"), value.get("declared_size"), value.get("entry_offsets")
        )
    return out


def from_json_text(text: str, base_dir: str = ".") -> Container:
    return from_json(json.loads(text), base_dir)


def debug_side_file(spec: dict):
    """The debug side file a description asks for, or None:
    "debug_side": {"code": [{"code": name or index, "lines": [[offset, position], ...],
    "source": text}], "instances": [names]}."""
    side = spec.get("debug_side")
    if side is None:
        return None
    if not isinstance(side, dict) or set(side) - {"code", "instances"}:
        raise DescriptionError("debug_side: an object with code and instances")
    names = [c.get("name") if isinstance(c, dict) else c for c in spec.get("code", [])]
    entries = {}
    for i, entry in enumerate(side.get("code", [])):
        where = f"debug_side.code[{i}]"
        if not isinstance(entry, dict) or set(entry) - {"code", "lines", "source"} or "code" not in entry:
            raise DescriptionError(f"{where}: code, and lines or source")
        code = entry["code"]
        index = code if isinstance(code, int) else names.index(code) if code in names else None
        if index is None or not 0 <= index < len(names):
            raise DescriptionError(f"{where}: no code entry {code!r}")
        entries[index] = entry
    return debug_side.side_file(len(names), entries, list(side.get("instances", [])))
