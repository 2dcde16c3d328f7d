"""The C++ header of the game's resource indexes: one constant per named
resource of the manifest (obj_client = 10 ...), and a table of them that the
client checks against the loaded container once, at start."""

from __future__ import annotations

# Manifest kinds and the resource kind the runner's asset lookup reports.
_KINDS = ("objects", "sprites", "backgrounds", "fonts", "sounds", "rooms")


def asset_header(lists: dict) -> str:
    lines = [
        "// Generated from game/assets by tools/gameassets: do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace game {",
        "",
    ]
    table = []
    for kind in _KINDS:
        lines.append(f"// {kind}")
        for index, entry in enumerate(lists.get(kind, [])):
            if entry is None:
                continue
            name = entry["name"]
            lines.append(f"inline constexpr int32_t {name} = {index};")
            table.append(f'    {{"{name}", {index}}},')
        lines.append("")
    lines += [
        "// Every resource named above, for the start-up check.",
        "struct AssetIndex {",
        "  const char* name;",
        "  int32_t index;",
        "};",
        "inline constexpr AssetIndex kAssetIndexes[] = {",
        *table,
        "};",
        "",
        "}  // namespace game",
        "",
    ]
    return "\n".join(lines)
