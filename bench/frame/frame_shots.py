#!/usr/bin/env python3
"""Screenshots of the client's scenes in a real window, the same frame every
run (the game probe's fake clock and seed), and the comparison of two sets of
them pixel for pixel: what a change to the drawing must leave alone.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/frame/frame_shots.py \\
        shoot DIR [--probe PATH] [--container PATH]
    python3 bench/frame/frame_shots.py compare DIR_BEFORE DIR_AFTER

The scenes: the login screen; the world at the spawn, in the air far to
the side, after a few seconds of standing there, and with a crowd around
the player (twelve other players with their names, hats and mounts, and
six monsters walking). "compare" prints, per
scene, the pixels that differ and the box around them, and exits 1 when any
does.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tests", "game"))
sys.path.insert(0, os.path.join(ROOT, "tests", "net", "peer"))


def shoot(folder):
    from fixtures.login import start_client  # noqa: E402  (the tests' client and scripted server)
    from fixtures.probe import GameServer  # noqa: E402
    from fixtures.world import still_in_the_air, world_in_a_window  # noqa: E402

    os.makedirs(folder, exist_ok=True)
    server = GameServer()
    try:
        with start_client(server, "skip_http_version_check", env={"VESK_WINDOW": "sdl"}) as game:
            game.set("global", "focus", "none")  # no caret
            game.step(5)
            game.screenshot(os.path.join(folder, "login.png"))
            game.step()
    finally:
        server.close()
    with world_in_a_window() as (game, _):
        game.step(30)
        game.screenshot(os.path.join(folder, "world_spawn.png"))
        game.step()
        still_in_the_air(game, x=20000, y=5000)
        game.screenshot(os.path.join(folder, "world_air.png"))
        game.step()
        game.step(90)
        game.screenshot(os.path.join(folder, "world_later.png"))
        game.step()
        crowd_around(game)
        game.screenshot(os.path.join(folder, "world_crowd.png"))
        game.step()
    for name in sorted(os.listdir(folder)):
        print("shot", os.path.join(folder, name))


def crowd_around(game):
    """Other players and monsters about the player, as the server announces
    them, then two seconds of their steps (the fake clock and seed make it
    the same frame every run)."""
    from fixtures import TABLE, definition, monster_spawn, player_spawn  # noqa: E402

    game.set("obj_client", "__dit_active", 0)  # every monster stays visible
    game.set("global", "connected", 1)  # the world's messages are taken
    game.inject(definition(TABLE))
    at_x, at_y = int(game.get("obj_player", "x")), int(game.get("obj_player", "y"))
    for n in range(12):
        game.inject(player_spawn(character="Crowd%02d" % n, x=at_x - 330 + 60 * n, y=at_y, hspd=0, vspd=0,
                                 state="standing", emoting="0", possession="0:0:0", mounted=n % 3 == 0,
                                 facing="-1" if n % 2 else "1", hat="" if n % 4 == 1 else "spr_fused_hr_santa"))
    for n in range(6):
        game.inject(monster_spawn("spr_bleep", "crowd%d" % n, x=at_x - 250 + 100 * n, y=at_y - 40))
    game.step(60)


def compare(before, after):
    from support.png_pixels import read_png  # noqa: E402

    differs = False
    for name in sorted(os.listdir(before)):
        if not name.endswith(".png"):
            continue
        a_path, b_path = os.path.join(before, name), os.path.join(after, name)
        if not os.path.exists(b_path):
            print("%-18s missing after" % name)
            differs = True
            continue
        wa, ha, a = read_png(a_path)
        wb, hb, b = read_png(b_path)
        if (wa, ha) != (wb, hb):
            print("%-18s sizes differ: %dx%d, %dx%d" % (name, wa, ha, wb, hb))
            differs = True
            continue
        count, box = 0, None
        for y in range(ha):
            if a[y] == b[y]:
                continue
            for x in range(wa):
                if a[y][x] != b[y][x]:
                    count += 1
                    box = (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)) if box else (x, y, x, y)
        differs = differs or count > 0
        print("%-18s %s" % (name, "identical" if count == 0 else "%d pixels differ in %s" % (count, box)))
    return 1 if differs else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("shoot")
    s.add_argument("folder")
    s.add_argument("--probe", default=os.path.join(ROOT, "build", "release", "tests", "vesk_game_probe"))
    s.add_argument("--container", default=os.path.join(ROOT, "build", "release", "data.win"))
    c = sub.add_parser("compare")
    c.add_argument("before")
    c.add_argument("after")
    args = parser.parse_args()
    if args.command == "shoot":
        os.environ["VESK_GAME_PROBE"] = args.probe
        os.environ["VESK_GAME_CONTAINER"] = args.container
        shoot(args.folder)
        return 0
    return compare(args.before, args.after)


if __name__ == "__main__":
    sys.exit(main())
