"""A remote player's surfaces on the device, in the whole client: players
the server announces arrive, stand, attack and draw for a while, then log
out; the device gives back every texture their surfaces held. Freed
render targets may wait for reuse (at most eight of them), and the next
players take them again rather than new ones; those no one takes go after
150 frames."""
import unittest

from fixtures import GameCase, World, character_record, in_play, message, player_spawn

LOGGED_OUT = 41
MOST_SPARE_TARGETS = 8
SPARE_TARGET_FRAMES = 150
NAMES = ["Ann", "Ben", "Cat", "Dan", "Eve"]


class RemotePlayerSurfaces(GameCase):
    world = World({"data_one": character_record(status=90)})

    def setUp(self):
        in_play(self.game)
        self.game.step(5)

    def held(self):
        """(surfaces, device textures not kept for reuse, those kept)."""
        spare = self.game.count("spare_targets")
        return self.game.count("surfaces"), self.game.count("device_textures") - spare, spare

    def arrive_and_leave(self, names, attacking):
        for n, name in enumerate(names):
            self.game.inject(
                player_spawn(
                    character=name, x=600 + 30 * n, y=9000, state="standing", emoting="0", possession="0:0:0", mounted=0
                )
            )
        players = [
            self.game.call("none", "ds_map_find_value", self.game.get("obj_client", "clients"), name) for name in names
        ]
        for player in players:
            self.game.set(str(int(player)), "attacking", attacking)
        self.game.step(20)
        during = self.held()
        for name in names:
            self.game.inject(message(LOGGED_OUT, "s", name))
        self.game.step(3)
        self.assertEqual(self.game.count("instances:obj_player_dummy"), 0)
        return during

    def test_players_who_log_out_give_back_their_surfaces(self):
        surfaces, textures, spare = self.held()
        self.assertGreaterEqual(textures, 0, "the probe draws into the recording device")
        for round_, attacking in enumerate((0, 1, 0)):
            with self.subTest(round=round_, attacking=attacking):
                during = self.arrive_and_leave(NAMES, attacking)
                # Six surfaces each while they stand in the world.
                self.assertEqual(during[0], surfaces + 6 * len(NAMES))
                self.assertGreaterEqual(during[1], textures + 6 * len(NAMES))
                after = self.held()
                self.assertEqual(after[:2], (surfaces, textures))
                self.assertLessEqual(after[2], MOST_SPARE_TARGETS)
        self.game.step(SPARE_TARGET_FRAMES)
        self.assertEqual(self.held(), (surfaces, textures, 0))


if __name__ == "__main__":
    unittest.main()
