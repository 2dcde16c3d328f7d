"""The walls between areas are the compiler's: a file compiled with an area's
own flags (taken from the build's compile_commands.json) finds the public
headers of the areas it depends on, and neither another area's private
headers nor the areas it does not depend on."""
import functools
import json
import os
import shlex
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

COMMANDS = os.environ.get("VESK_COMPILE_COMMANDS")
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


@functools.cache
def flags_of(folder):
    """The compile command of a source in `folder` (below the project), without its source and outputs."""
    with open(COMMANDS) as f:
        entries = json.load(f)
    # A unity build compiles an area's sources (and the game's) in batches,
    # each with the area's own command.
    batch = None
    if folder.startswith("src/"):
        batch = f"/vesk_{folder[len('src/'):]}.dir/Unity/"
    elif folder == "game":
        batch = "/vesk_game.dir/Unity/"
    for entry in entries:
        if os.path.relpath(entry["file"], ROOT).startswith(folder + "/") or (batch and batch in entry["file"]):
            words = shlex.split(entry["command"])
            if os.path.basename(words[0]) == "ccache":
                words = words[1:]
            kept, skip = [], False
            for word in words:
                if skip:
                    skip = False
                elif word in ("-o", "-MT", "-MF", "-c"):
                    skip = True
                elif word != "-MD":
                    kept.append(word)
            return tuple(kept), entry["directory"]
    raise AssertionError(f"no compile command for a source of {folder}/")


# What a compile is asked to do: find the headers (the preprocessor alone,
# a fraction of the time), or declare what they hold (the whole front end).
FIND, DECLARE = ("-E", "-o", os.devnull), ("-fsyntax-only",)


def compiles(folder, text, extra=(), stage=DECLARE):
    words, directory = flags_of(folder)
    with tempfile.TemporaryDirectory() as temp:
        probe = os.path.join(temp, "probe.cpp")
        with open(probe, "w") as f:
            f.write(text)
        for path, content in extra:
            os.makedirs(os.path.dirname(os.path.join(temp, path)), exist_ok=True)
            with open(os.path.join(temp, path), "w") as f:
                f.write(content)
        run = subprocess.run([*words, "-I", temp, *stage, probe], cwd=directory, capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def compile_all(cases, stage):
    """(compiles?, errors) of each (folder, probe, extra) case, the compiles
    side by side: each is a compiler of its own, and there are dozens."""
    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as pool:
        return list(pool.map(lambda case: compiles(*case, stage=stage), cases))


@unittest.skipUnless(COMMANDS and os.path.isfile(COMMANDS or ""), "needs the build's compile_commands.json")
class CompilerWalls(unittest.TestCase):
    def test_what_each_compile_finds(self):
        # A public header of world that includes one of world's private headers.
        leak = [("world/leak.h", '#include "instance_arena.h"\n')]
        cases = [
            # (folder whose flags compile, the probe, extra headers, compiles?)
            ("src/physics", '#include "world/instance.h"\n', [], True),
            ("src/physics", '#include "world/instance_arena.h"\n', [], False),
            ("src/physics", '#include "instance_arena.h"\n', [], False),
            ("src/core", '#include "world/instance.h"\n', [], False),
            ("src/physics", '#include "world/leak.h"\n', leak, False),
            ("src/world", '#include "world/leak.h"\n', leak, False),
            # What only the runner needs of world (its run, loader, collector).
            ("src/physics", '#include "world/world_run.h"\n', [], False),
            ("src/runner", '#include "world/world_run.h"\n', [], True),
            # The world's own builtin files register through its wiring header;
            # the areas beside it that share builtin cores find them in the face.
            ("src/world", '#include "world/world_run.h"\n', [], True),
            ("src/actions", '#include "world/world_run.h"\n', [], False),
            ("src/actions", '#include "world/movement.h"\n#include "world/events.h"\n', [], True),
            # Physics binds its hooks through the instance face.
            ("src/physics", '#include "world/instance.h"\n', [], True),
            # What world's builtin families share, and the motion grids' class,
            # are world's own: the runner finds the grids' port and freeing in
            # world_run.h, not the class.
            ("src/actions", '#include "world/builtin_cores.h"\n', [], False),
            ("src/actions", '#include "builtin_cores.h"\n', [], False),
            ("src/runner", '#include "world/motion_grid.h"\n', [], False),
            ("src/runner", '#include "motion_grid.h"\n', [], False),
            ("game", '#include "core/game_api.h"\n#include "world/unit_world.h"\n', [], True),
            ("game", '#include "world/instance.h"\n', [], False),
            ("game", '#include "world/room.h"\n', [], False),
            ("game", '#include "graphics/pipeline.h"\n', [], False),
            ("game", '#include "graphics/draw.h"\n', [], False),
            ("game", '#include "graphics/pipeline/shader.h"\n', [], False),
            # The game's folder follows the faces' includes: what they include
            # is there, and nothing else of the same areas is.
            ("game", '#include "platform/ports.h"\n', [], True),
            ("game", '#include "world/instance/script_access.h"\n', [], True),
            ("game", '#include "core/builtins.h"\n', [], False),
            # Of core's program the game's face picks the calls and the
            # variables; code entries, objects and the game's settings are the
            # runner's side of running code, and so is the face that holds all.
            (
                "game",
                '#include "core/program/calls.h"\n#include "core/program/variables.h"\n'
                '#include "core/value/memory.h"\n',
                [],
                True,
            ),
            ("game", '#include "core/program.h"\n', [], False),
            ("game", '#include "core/program/code.h"\n', [], False),
            ("game", '#include "core/program/objects.h"\n', [], False),
            ("game", '#include "core/program/game.h"\n', [], False),
            ("src/data", '#include "core/program.h"\n#include "core/value.h"\n', [], True),
            # The game's settings are filled by the runner's loader alone.
            ("src/runner", '#include "core/game_loading.h"\n', [], True),
            ("src/world", '#include "core/game_loading.h"\n', [], False),
            ("game", '#include "core/game_loading.h"\n', [], False),
            # Of the instance face the game's folder holds the one part that
            # unit_world.h includes, not the face with the instance record nor
            # its other parts; nor the other faces' parts.
            ("game", '#include "world/instance/commands.h"\n', [], False),
            ("game", '#include "world/instance/hooks.h"\n', [], False),
            ("game", '#include "world/room/run_state.h"\n', [], False),
            ("game", '#include "world/movement.h"\n', [], False),
            ("game", '#include "platform/window.h"\n', [], False),
            # Graphics' face: its joined headers for the areas above it, its
            # private headers and its wiring for no other area but the runner.
            (
                "src/text",
                '#include "graphics/pipeline.h"\n#include "graphics/texture.h"\n'
                '#include "graphics/draw.h"\n#include "graphics/display.h"\n'
                '#include "graphics/device.h"\n',
                [],
                True,
            ),
            ("src/text", '#include "graphics/packed_vertices.h"\n', [], False),
            ("src/text", '#include "packed_vertices.h"\n', [], False),
            ("src/text", '#include "graphics/graphics_setup.h"\n', [], False),
            ("src/runner", '#include "graphics/graphics_setup.h"\n', [], True),
            ("src/core", '#include "graphics/pipeline.h"\n', [], False),
            # Core's diagnostics: every area's, not the game's.
            ("src/data", '#include "core/diagnostics.h"\n', [], True),
            ("game", '#include "core/diagnostics.h"\n', [], False),
            # The debugger's packet writer is data's: the areas that write
            # packets (ds, vm, debugger) are over data, core is under it.
            ("src/vm", '#include "data/debug_writer.h"\n', [], True),
            ("src/core", '#include "data/debug_writer.h"\n', [], False),
            # The random generator is stdlib's, under every area drawing from it.
            ("src/ds", '#include "stdlib/random.h"\n', [], True),
            ("src/core", '#include "stdlib/random.h"\n', [], False),
        ]
        results = compile_all([(folder, probe, extra) for folder, probe, extra, _ in cases], FIND)
        for (folder, probe, extra, expected), (ok, errors) in zip(cases, results):
            with self.subTest(folder=folder, probe=probe.strip()):
                self.assertEqual(ok, expected, errors)
                if not expected:
                    self.assertRegex(errors, r"No such file|file not found")

    def test_what_each_compile_declares(self):
        def calls(header, call):
            return f'#include "{header}"\nvoid Probe() {{ {call} }}\n'

        cases = [
            # (folder whose flags compile, the probe, compiles?)
            # Graphics' pipeline layers: a layer's own sources include only its
            # header, which declares that layer and those below, not the one above.
            ("src/graphics", calls("graphics/pipeline/render_states.h", "GR_RenderStates().Flush();"), True),
            ("src/graphics", calls("graphics/pipeline/render_states.h", "GR_Batch_Flush();"), False),
            (
                "src/graphics",
                calls("graphics/pipeline/batcher.h", "GR_Batch_Flush(); GR_RenderStates().Flush();"),
                True,
            ),
            ("src/graphics", calls("graphics/pipeline/batcher.h", "GR_Transform_SetIdentity();"), False),
            ("src/graphics", calls("graphics/pipeline/batcher.h", "Shader_Apply();"), False),
            ("src/graphics", calls("graphics/pipeline/shader.h", "Shader_Apply(); GR_Batch_Flush();"), True),
            ("src/graphics", calls("graphics/pipeline/shader.h", "GR_Transform_SetIdentity();"), False),
            (
                "src/graphics",
                calls(
                    "graphics/pipeline/transforms.h", "GR_Transform_SetIdentity(); Shader_Apply(); GR_Batch_Flush();"
                ),
                True,
            ),
            ("src/graphics", calls("graphics/pipeline/transforms.h", "GR_D3D_StartFrame();"), False),
            # The face header holds every layer, the top one included.
            ("src/text", calls("graphics/pipeline.h", "GR_D3D_StartFrame(); GR_RenderStates().Flush();"), True),
            # The builtin families are registered by the runner alone: the drawing
            # face keeps what other areas' builtins share, not the registrars.
            ("src/scene", calls("graphics/draw.h", "Graphics_WorldSource(); Graphics_HaveArgs(0, 0);"), True),
            ("src/scene", calls("graphics/draw.h", "InitGraphicsFunctions();"), False),
            ("src/runner", calls("graphics/graphics_setup.h", "InitGraphicsFunctions(); InitShaderFunctions();"), True),
            # The world's faces declare their parts, so other areas include the
            # face alone; a part declares only its own topic.
            ("src/physics", calls("world/instance.h", "World_PhysicsHooks(); Command_RoomRestart();"), True),
            ("src/actions", calls("world/movement.h", "Collision_Settings(); Path_Count();"), True),
            ("src/scene", calls("world/room.h", "World_PendingRoom() = -1;"), True),
            ("src/vm", calls("world/instance.h", "Variable_GetOwnOnInstance(nullptr, 0, 0, nullptr);"), True),
            ("src/world", calls("world/movement/collision.h", "Path_Count();"), False),
            ("src/world", calls("world/instance/hooks.h", "Command_RoomRestart();"), False),
        ]
        results = compile_all([(folder, probe, ()) for folder, probe, _ in cases], DECLARE)
        for (folder, probe, expected), (ok, errors) in zip(cases, results):
            with self.subTest(folder=folder, probe=probe.strip()):
                self.assertEqual(ok, expected, errors)
                if not expected:
                    self.assertRegex(errors, r"not declared|undeclared identifier")


if __name__ == "__main__":
    unittest.main()
