"""How long a player waits from Play to the world: the whole client (the
game probe, headless, release build) logs in on the local server with its
bots about, and the frames from the press of the login button to the first
frame that shows the player, the HUD and a chat line are counted. At 30
frames a second they are the player's wait; the probe's real seconds are
printed beside them (it runs frames as fast as it can). Both as ratios to
the 3 s the server aims for, over a few rounds.

    taskset -c 2-14 python3 tools/gameserver/bench/play_time.py \\
        --probe build/release/tests/vesk_game_probe --container build/release/data.win [--bots 20] [--rounds 5]
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [
    os.path.join(HERE, "..", "..", "..", "tests", "game"),
    os.path.join(HERE, "..", "..", "..", "tests"),
    os.path.join(HERE, "..", "..", "..", "tools"),
]

BUDGET_SECONDS = 3.0
FRAME_RATE = 30


def shows_the_world(game):
    return (
        game.room() == "rm_world"
        and game.count("instances:obj_player") == 1
        and game.count("instances:obj_hud") == 1
        and len(game.chat_lines()) > 0
    )


def one_round(local_game, world, n):
    game = world.client()
    name = "Timed%d" % n
    game.register(name, "secret1")
    game.click(*local_game.LOGIN_OPTION)
    game.type_keys("secret1")
    game.pointer(*local_game.ACTION_BUTTON)
    game.step()
    game.button(local_game.LEFT_BUTTON, True)
    started = time.perf_counter()
    frames = 0
    while not shows_the_world(game):
        game.step()
        frames += 1
        if frames == 1:
            game.button(local_game.LEFT_BUTTON, False)
        if frames > 30 * FRAME_RATE:
            raise RuntimeError("no world after %d frames" % frames)
    seconds = time.perf_counter() - started
    game.close()
    return frames, seconds


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--probe", required=True)
    p.add_argument("--container", required=True)
    p.add_argument("--bots", type=int, default=20)
    p.add_argument("--rounds", type=int, default=5)
    options = p.parse_args()
    os.environ["VESK_GAME_PROBE"] = os.path.abspath(options.probe)
    os.environ["VESK_GAME_CONTAINER"] = os.path.abspath(options.container)
    from fixtures import local_game

    with local_game.LocalGame(bots=options.bots) as world:
        results = [one_round(local_game, world, n) for n in range(options.rounds)]
    for frames, seconds in results:
        # fmt: off
        print("Play to the world: %d frames (%.2f s at %d a second, %.3f of %g s), the probe's %.2f real s "
              "(%.3f of %g s)" % (frames, frames / FRAME_RATE, FRAME_RATE, frames / FRAME_RATE / BUDGET_SECONDS,
                                  BUDGET_SECONDS, seconds, seconds / BUDGET_SECONDS, BUDGET_SECONDS))
        # fmt: on
    worst = max(results)
    print(
        "worst of %d rounds with %d bots: %.3f of the %g s budget at %d frames a second"
        % (len(results), options.bots, worst[0] / FRAME_RATE / BUDGET_SECONDS, BUDGET_SECONDS, FRAME_RATE)
    )


if __name__ == "__main__":
    main()
