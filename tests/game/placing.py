"""What a case of a shared client places and holds, undone after it, and
the messages an action of it sends."""
import session


class Placing:
    """A mixin for cases of one client (`self.game`, `self.server`)."""

    def setUp(self):
        self.made = []
        self.held = set()

    def tearDown(self):
        for key in list(self.held):
            self.key_up(key)
        for one in self.made:
            if self.game.call("none", "instance_exists", one):
                self.game.call(one, "instance_destroy")

    def make(self, object_name, x=0, y=0, **variables):
        """A new instance, its variables set, destroyed after the case."""
        one = self.game.instance(object_name, x, y)
        for name, value in variables.items():
            self.game.set(one, name, value)
        self.made.append(one)
        return one

    def key_down(self, key):
        self.game.command("keydown %d" % key)
        self.held.add(key)

    def key_up(self, key):
        self.game.command("keyup %d" % key)
        self.held.discard(key)

    def sent_by(self, action):
        """The messages the client sent while `action` ran (session.sent_by)."""
        return session.sent_by(self.game, self.server, action)
