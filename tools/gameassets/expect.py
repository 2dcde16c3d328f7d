"""The resource tables a client that loaded the game's container must hold,
as lines in the form of the test client's "--dump-resources", made from the
manifest alone. A test compares the two."""

from __future__ import annotations

from .manifest import Manifest


def _b(value) -> int:
    return 1 if value else 0


def _g(value) -> str:
    """A number as C's %g prints it (six significant digits)."""
    return format(float(value), ".6g")


def expected_lines(m: Manifest) -> list[str]:
    lines = []
    for i, o in enumerate(m.objects()):
        if o is None:
            continue
        parent = -1 if o.get("parent") is None else o["parent"]
        lines.append(
            f"object {i} {o['name']} sprite {o['sprite']} mask {o['mask']} depth {o.get('depth', 0)} "
            f"parent {parent} visible {_b(o.get('visible', True))} solid {_b(o.get('solid'))} "
            f"persistent {_b(o.get('persistent'))}"
        )
    for i, s in enumerate(m.lists["sprites"]):
        if s is None:
            continue
        origin = s.get("origin", [0, 0])
        lines.append(
            f"sprite {i} {s['name']} size {s.get('width', 32)} {s.get('height', 32)} "
            f"origin {origin[0]} {origin[1]} frames {s.get('frame_count', 1)}"
        )
    for i, s in enumerate(m.lists["sounds"]):
        if s is not None:
            lines.append(f"sound {i} {s['name']}")
    for i, r in enumerate(m.rooms()):
        if r is None:
            continue
        lines.append(
            f"room {i} {r['name']} size {r['width']} {r['height']} speed {r['speed']} "
            f"persistent {_b(r.get('persistent'))} views {_b(r.get('views_enabled'))} "
            f"physics {_b(r.get('physics'))} gravity {int(r.get('gravity_x', 0))} "
            f"{int(r.get('gravity_y', 10))} scale {_g(r.get('pixel_to_metre', 0.1))}"
        )
        for k, b in enumerate(r["backgrounds"]):
            if b["index"] < 0:
                continue
            lines.append(
                f"background {i} {k} index {b['index']} visible {_b(b.get('visible'))} "
                f"foreground {_b(b.get('foreground'))} tiled {_b(b.get('tile_x', True))} "
                f"{_b(b.get('tile_y', True))} at {_g(b.get('x', 0))} {_g(b.get('y', 0))}"
            )
        for k, v in enumerate(r["views"]):
            if not v.get("visible") and v["follow"] < 0:
                continue
            lines.append(
                f"view {i} {k} visible {_b(v.get('visible'))} region {_g(v['view_x'])} {_g(v['view_y'])} "
                f"{_g(v['view_w'])} {_g(v['view_h'])} port {v['port_x']} {v['port_y']} {v['port_w']} "
                f"{v['port_h']} border {v['border_h']} {v['border_v']} follow {v['follow']}"
            )
        for k, inst in enumerate(r["instances"]):
            lines.append(f"instance {i} {k} object {inst['object']} at {inst['x']} {inst['y']} id {inst['id']}")
    order = m.header.get("header", {}).get("room_order") or [0]
    lines.append(f"current room {m.index_of('rooms', order[0], 'room_order')}")
    return lines
