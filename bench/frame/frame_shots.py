#!/usr/bin/env python3
"""Screenshots of the client's scenes in a real window, the same frame every
run (the game probe's fake clock and seed), and the comparison of two sets of
them pixel for pixel: what a change to the drawing must leave alone.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/frame/frame_shots.py \\
        shoot DIR [--probe PATH] [--container PATH]
    python3 bench/frame/frame_shots.py compare DIR_BEFORE DIR_AFTER [--differences DIR]

The scenes: the login screen; the world at the spawn, in the air far to
the side, after a few seconds of standing there, and with a crowd around
the player (twelve other players with their names, hats and mounts, and
six monsters walking); and the full crowd of a busy world, fifty other
players and thirty monsters in the player's view on the ground by the
spawn, sent over the scripted server's connection as a server announces
them. "compare" prints, per scene, the pixels that differ and the box
around them, and exits 1 when any does; --differences writes a picture of
each scene that differs, its differing pixels in magenta.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests"))
sys.path.insert(0, os.path.join(ROOT, "tests", "game"))
sys.path.insert(0, os.path.join(ROOT, "tests", "net", "peer"))
sys.path.insert(0, os.path.join(ROOT, "tools"))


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
    with world_in_a_window() as (game, server):
        full_crowd(game, server)
        game.screenshot(os.path.join(folder, "world_full_crowd.png"))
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
        # fmt: off
        game.inject(player_spawn(character="Crowd%02d" % n, x=at_x - 330 + 60 * n, y=at_y, hspd=0, vspd=0,
                                 state="standing", emoting="0", possession="0:0:0", mounted=n % 3 == 0,
                                 facing="-1" if n % 2 else "1", hat="" if n % 4 == 1 else "spr_fused_hr_santa"))
        # fmt: on
    for n in range(6):
        game.inject(monster_spawn("spr_bleep", "crowd%d" % n, x=at_x - 250 + 100 * n, y=at_y - 40))
    game.step(60)


# The crowd of a full world: fifty other players and thirty monsters on the
# ground by the spawn where the crowd benchmark (crowd_ratios.py) stands
# them, the player at the same place, all of them in its view.
CROWD_PLAYERS, CROWD_MONSTERS = 50, 30
PLAYER_AT = (2440, 9756)  # over the block of ground 1824-2560, whose top is at 9856
CROWD_FROM, CROWD_TO = 1560, 2740
GROUND_TOPS = ((1824, 9888), (2560, 9856), (1 << 30, 9824))  # (up to x, the top), left to right
TRAILS = (
    "spr_trailskin_rainbowband_icon",
    "spr_trailskin_flower_icon",
    "spr_trailskin_onfire_icon",
    "spr_trailskin_snowfall_icon",
    "spr_trailskin_echo_icon",
)
REMOTE_PLAYER, MONSTER = "obj_player_dummy", "obj_monster"
SESSION_DATA_DONE, CHAT_MESSAGE, EMOTE = 221, 13, 153
SETTLE_STEPS, CROWD_STEPS = 60, 60


def full_crowd(game, server):
    """The player standing on the crowd's ground, then the crowd as a
    server announces it: one burst of messages over the connection. All of
    it reaches the client in one step, so that every run sees the same
    frame CROWD_STEPS later."""
    from gameserver import framing  # noqa: E402

    server.send(bytes([SESSION_DATA_DONE]))  # the player is ready: it takes the world's messages
    for name, value in [("x", PLAYER_AT[0]), ("y", PLAYER_AT[1]), ("hspd", 0), ("vspd", 0), ("kxamt", 0)]:
        game.set("obj_player", name, value)
    game.set("obj_client", "screen_shake_hp", 0)  # the view tilts at random while health is low
    game.set("obj_client", "__dit_active", 0)  # every monster stays visible
    game.step(SETTLE_STEPS)
    server.send_raw(b"".join(framing.frame(payload) for payload in crowd_burst()))
    game.step()
    arrived = game.count("instances:" + REMOTE_PLAYER), game.count("instances:" + MONSTER)
    if arrived != (CROWD_PLAYERS, CROWD_MONSTERS):
        sys.exit("the crowd did not arrive in one step: %d players and %d monsters" % arrived)
    game.step(CROWD_STEPS - 1)
    seen = in_view(game, REMOTE_PLAYER), in_view(game, MONSTER)
    if seen != (CROWD_PLAYERS, CROWD_MONSTERS):
        sys.exit("only %d players and %d monsters of the crowd stand in the view" % seen)


def crowd_burst():
    """The crowd's messages: the monster table, the players dressed and
    talking as the local server's bots are (their names, hats, lines and
    emotes), with titles, circles, mounts and trails among them, walking
    or standing, and the monsters of the local server's kinds."""
    import types

    from fixtures import definition, monster_spawn, player_spawn  # noqa: E402
    from fixtures.messages import message  # noqa: E402
    from gameserver import bots as bot_area, monsters as monster_area  # noqa: E402
    from gameserver.server import load_rules  # noqa: E402

    rules = load_rules()
    bots, kinds = rules["bots"], list(rules["monsters"]["kinds"])
    burst = [definition(monster_area.table_rows(types.SimpleNamespace(rules=rules)))]
    names = [bot_area.bot_name(bots["names"], n) for n in range(CROWD_PLAYERS)]
    for n, name in enumerate(names):
        x = CROWD_FROM + (CROWD_TO - CROWD_FROM) * n // (CROWD_PLAYERS - 1)
        walking, mounted = n % 7 == 3, n % 5 == 0
        # fmt: off
        burst.append(player_spawn(
            character=name, x=x, y=ground_top(x) - 60, vspd=0, state="standing", pvp=0, status=0, balloons="",
            # the walkers head for the middle of the view, where they stay
            hspd=(2 if x < PLAYER_AT[0] - 400 else -2) if walking else 0, facing="-1" if n % 2 else "1",
            hat=bots["hats"][n % len(bots["hats"])], title=["", "Hero", "", "Wanderer"][n % 4],
            circle="Knights" if n % 6 == 0 else "", mounted=int(mounted),
            mount="spr_mount_bligrider_icon" if mounted else "no_skin",
            trailskin=TRAILS[n % len(TRAILS)] if walking else "no_skin", sit="no_skin", weaponskin="no_skin",
            hatskin="no_skin", airskin="no_skin", hitskin="no_skin", balloonskin="no_skin",
            platformskin="no_skin", weaponeffect="no_skin", emoting="0", emote="", ability="", abilitytype="",
            abilitylevel="0", possession="0::0", sub=0, host=0, gravity="0.5", trihard=0, replay=0))
        # fmt: on
    for n in range(CROWD_MONSTERS):
        x = CROWD_FROM + 20 + (CROWD_TO - CROWD_FROM - 40) * n // (CROWD_MONSTERS - 1)
        burst.append(monster_spawn(kinds[n % len(kinds)], "crowd%d" % n, x=x, y=ground_top(x) - 40))
    burst += [
        message(CHAT_MESSAGE, "s u8 s", names[n], 0, bots["lines"][n % len(bots["lines"])])
        for n in range(0, CROWD_PLAYERS, 6)
    ]
    burst += [
        message(EMOTE, "s s", names[n], bots["emotes"][n % len(bots["emotes"])]) for n in range(2, CROWD_PLAYERS, 9)
    ]
    return burst


def ground_top(x):
    return next(top for right, top in GROUND_TOPS if x < right)


def in_view(game, object_name):
    """How many instances of the object stand in the world's view."""
    left, top = game.get("obj_client", "view_xview", 0), game.get("obj_client", "view_yview", 0)
    right, bottom = left + game.get("obj_client", "view_wview", 0), top + game.get("obj_client", "view_hview", 0)
    index = game.call("none", "asset_get_index", object_name)
    instances = [game.call("none", "instance_find", index, n) for n in range(game.count("instances:" + object_name))]
    return sum(1 for i in map(int, instances) if left <= game.get(i, "x") < right and top <= game.get(i, "y") < bottom)


def compare(before, after, differences=None):
    """Per scene, the pixels that differ and the box around them; with
    `differences`, a picture of each scene that differs in that folder: the
    after shot faded, its differing pixels in magenta."""
    from support.png_pixels import read_png  # noqa: E402

    differs = False
    for name in sorted(os.listdir(before)):
        if not name.endswith(".png"):
            continue
        a_path, b_path = os.path.join(before, name), os.path.join(after, name)
        if not os.path.exists(b_path):
            print("%-22s missing after" % name)
            differs = True
            continue
        wa, ha, a = read_png(a_path)
        wb, hb, b = read_png(b_path)
        if (wa, ha) != (wb, hb):
            print("%-22s sizes differ: %dx%d, %dx%d" % (name, wa, ha, wb, hb))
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
        print("%-22s %s" % (name, "identical" if count == 0 else "%d pixels differ in %s" % (count, box)))
        if count and differences:
            write_differences(os.path.join(differences, name), a, b)
    return 1 if differs else 0


MAGENTA = (255, 0, 255, 255)


def write_differences(path, a, b):
    from containerwriter.images import png  # noqa: E402  (the container writer's PNG encoder)

    pixels = bytearray()
    for row_a, row_b in zip(a, b):
        for pa, pb in zip(row_a, row_b):
            pixels.extend(MAGENTA if pa != pb else (160 + pb[0] // 4, 160 + pb[1] // 4, 160 + pb[2] // 4, 255))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(len(a[0]), len(a), bytes(pixels)))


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
    c.add_argument("--differences", default=None, help="a folder for a picture of each scene's differing pixels")
    args = parser.parse_args()
    if args.command == "shoot":
        # The probe runs in a folder of its own: the paths as from here.
        os.environ["VESK_GAME_PROBE"] = os.path.abspath(args.probe)
        os.environ["VESK_GAME_CONTAINER"] = os.path.abspath(args.container)
        shoot(args.folder)
        return 0
    return compare(args.before, args.after, args.differences)


if __name__ == "__main__":
    sys.exit(main())
