"""The whole client's process in a real window, logged in and standing in
the world, where its device is driven from the render thread: memory the
game frees in bulk stays with the process for the frames that follow, as
the runner's start-up set the C heap, and goes back to the system at the
render thread's next look at free memory. The resident memory is the
kernel's count."""
import unittest

from fixtures import GameCase, World

LOOK_EVERY = 150  # presents between the render thread's looks at free memory
LAG = 5  # frames a look may be seen after its present


def resident_bytes(game):
    with open("/proc/%d/status" % game.process.pid) as status:
        kib = next(line.split()[1] for line in status if line.startswith("VmRSS:"))
    return int(kib) << 10


class FreedMemory(GameCase):
    world = World(window=True, frames=0)

    def finish_the_frames_in_flight(self):
        """A pixel read back waits for the render thread to make every call
        recorded so far, a look at free memory among them."""
        surface = self.game.call("none", "surface_create", 4, 4)
        self.game.call("none", "surface_getpixel", surface, 0, 0)
        self.game.call("none", "surface_free", surface)

    def freed_grid(self):
        """A grid (31 MiB, just under the largest block the kept heap serves)
        written through and destroyed once no look can come before the next
        frame: the resident bytes while it stood, and its size."""
        game = self.game
        heap_before = game.count("heap_kib")
        grid = game.call("none", "ds_grid_create", 1000, 2000)
        game.call("none", "ds_grid_clear", grid, 1)
        size = (game.count("heap_kib") - heap_before) << 10
        full = resident_bytes(game)
        self.finish_the_frames_in_flight()
        game.call("none", "ds_grid_destroy", grid)
        return full, size

    def frames_until_given_back(self, full, size, most):
        """Frames stepped, up to `most`, until half the grid is given back."""
        frames = 0
        while resident_bytes(self.game) > full - size // 2 and frames < most:
            self.game.step()
            frames += 1
        return frames

    def test_memory_freed_in_bulk_goes_back_at_the_render_thread_s_next_look(self):
        if self.game.command("sanitised"):
            self.skipTest("the address sanitiser's allocator keeps its own free memory")
        # A first grid is kept, then given back at a look, which tells when
        # the render thread looks.
        full, size = self.freed_grid()
        self.assertGreater(size, 30 << 20)
        self.assertGreater(resident_bytes(self.game), full - size // 4)
        self.assertLess(self.frames_until_given_back(full, size, LOOK_EVERY + LAG), LOOK_EVERY + LAG)
        # A second is kept for half the interval, and given back by its end.
        full, size = self.freed_grid()
        self.game.step(LOOK_EVERY // 2)
        self.assertGreater(resident_bytes(self.game), full - size // 4)
        rest = LOOK_EVERY - LOOK_EVERY // 2 + LAG
        self.assertLess(self.frames_until_given_back(full, size, rest), rest)


if __name__ == "__main__":
    unittest.main()
