"""The terminal's log under a stream of alike lines: a client sending bad
frames as fast as it can must not fill the operator's terminal (or disk).

Lines are alike when they have the same level and the same message before
its values are put in ("dropped from %s: %s (%s)"). Of each kind the first
`burst` lines of a while (`seconds`) are written; the others of that while
are counted, and one line says how many there were once it is over (and
at the end).
"""
import logging
import time


class Alike:
    def __init__(self, started):
        self.started = started
        self.written = 0
        self.held = 0
        self.last = None  # the last line held back


class RepeatSummary(logging.Filter):
    """A filter of the handler it is given: it writes the summaries to it."""

    def __init__(self, handler, burst=5, seconds=10.0, clock=time.monotonic):
        super().__init__()
        self.handler, self.burst, self.seconds, self.clock = handler, burst, seconds, clock
        self.kinds = {}  # (level, message) -> Alike
        handler.addFilter(self)

    def filter(self, record):
        if getattr(record, "summary", False):
            return True
        now = self.clock()
        key = (record.levelno, str(record.msg))
        kind = self.kinds.get(key)
        if kind is not None and now - kind.started >= self.seconds:
            self.say(kind)
            kind = None
        if kind is None:
            kind = self.kinds[key] = Alike(now)
        if kind.written < self.burst:
            kind.written += 1
            return True
        kind.held += 1
        kind.last = record
        return False

    def flush(self, everything=False):
        """Summaries of the whiles that are over (all of them at the end)."""
        now = self.clock()
        for key, kind in list(self.kinds.items()):
            if everything or now - kind.started >= self.seconds:
                self.say(kind)
                del self.kinds[key]

    def say(self, kind):
        if not kind.held:
            return
        last = kind.last
        # fmt: off
        line = logging.LogRecord(last.name, last.levelno, last.pathname, last.lineno,
                                 "%d more lines like \"%s\" were not written", (kind.held, last.getMessage()), None)
        # fmt: on
        line.summary = True
        kind.held = 0
        self.handler.handle(line)
