"""What connections and their requests may cost the server, as its operator
sets it, and the two bounds that count requests: wrong passwords, counted
per account and address, and the turns that registrations take.

The server listens on loopback only, so every local player comes from the
same address: nothing here may let one local process shut the others out.
A flood of guesses at one account holds back that account alone, and a
flood of registrations makes a newcomer wait its turn, never refuses it.
"""
import asyncio
import collections


class Limits:
    """At most `connections` at once, `per_address` of them from one address
    (a newcomer past them takes the place of a connection waiting for its
    login, or is refused as the runner's own server refuses); a frame
    begun must have arrived whole within `frame_seconds`; a connection not
    logged in `login_seconds` after its start, or a logged-in one that sent
    nothing for `silent_seconds`, is closed (what the server takes to
    answer it not counted).
    An account that was given `wrong_passwords` wrong passwords from one
    address within `wrong_password_seconds` is refused further logins from
    there until the oldest of them is that old. Accounts are made
    `new_accounts` at once, then one each `new_account_seconds`, from every
    address together; a registration past them waits its turn."""

    def __init__(
        self,
        connections=100,
        per_address=20,
        frame_seconds=10.0,
        login_seconds=120.0,
        silent_seconds=60.0,
        wrong_passwords=5,
        wrong_password_seconds=60.0,
        new_accounts=10,
        new_account_seconds=1.0,
    ):
        self.connections = connections
        self.per_address = per_address
        self.frame_seconds = frame_seconds
        self.login_seconds = login_seconds
        self.silent_seconds = silent_seconds
        self.wrong_passwords = wrong_passwords
        self.wrong_password_seconds = wrong_password_seconds
        self.new_accounts = new_accounts
        self.new_account_seconds = new_account_seconds


class RecentCounts:
    """What was done of late under each key (a wrong password given to an
    account from an address): a key done `most` times within `seconds` is
    refused until the oldest of them is that old, however its doer
    reconnects."""

    def __init__(self, most, seconds, clock):
        self.most, self.seconds, self.clock = most, seconds, clock
        self.times = {}  # key -> the times it was done last, at most `most`

    def refused(self, key):
        times = self.times.get(key)
        return times is not None and len(times) >= self.most and self.clock() - times[0] < self.seconds

    def count(self, key):
        now = self.clock()
        # Keys done nothing with of late are forgotten.
        for old in [k for k, t in self.times.items() if now - t[-1] >= self.seconds]:
            del self.times[old]
        self.times.setdefault(key, collections.deque(maxlen=self.most)).append(now)


class Turns:
    """Turns taken in the order they are asked for: `burst` at once, then
    one each `seconds` (none kept past `burst`). One asked for past them
    waits in line until `serve` hands it out, which runs again by itself
    when the turn at the head of the line comes due.

    A connection's requests are answered one at a time, so each connection
    stands in the line at most once: a newcomer waits behind at most one
    turn of each other connection, however many a flood has had before,
    while the flood as a whole gets no more than the pace."""

    def __init__(self, burst, seconds, clock):
        self.burst, self.seconds, self.clock = max(1, burst), seconds, clock
        self.left = float(self.burst)
        self.counted_at = clock()
        self.line = collections.deque()  # the futures of the turns waited for
        self.waking = None  # the loop's timer of the next `serve`
        self.stopped = False

    def _fill(self):
        now = self.clock()
        gained = (now - self.counted_at) / self.seconds if self.seconds > 0 else self.burst
        self.left = min(self.burst, self.left + gained)
        self.counted_at = now

    async def take(self, wanted=lambda: True):
        """True once it is this caller's turn; False when the server stops
        first (no turn is to be had then), or when its turn comes and
        wanted() no longer holds (its connection gone): that turn goes to
        the next in line."""
        if self.stopped:
            return False
        self._fill()
        if not self.line and self.left >= 1:
            self.left -= 1
            return True
        turn = asyncio.get_running_loop().create_future()
        place = (turn, wanted)
        self.line.append(place)
        self._wake_when_due()
        try:
            return await turn
        finally:
            if turn.cancelled() and place in self.line:  # its caller went away: its place goes with it
                self.line.remove(place)

    def serve(self):
        """The turns that have come due, handed out in order."""
        self._fill()
        while self.line and self.left >= 1:
            turn, wanted = self.line.popleft()
            if turn.done():
                continue  # cancelled, its caller not yet woken
            if not wanted():
                turn.set_result(False)
                continue
            self.left -= 1
            turn.set_result(True)
        self._wake_when_due()

    def _wake_when_due(self):
        if self.line and self.waking is None:
            due = (1 - self.left) * self.seconds
            self.waking = asyncio.get_running_loop().call_later(max(due, 0.001), self._woken)

    def _woken(self):
        self.waking = None
        self.serve()

    def stop(self):
        """No turn any more: every one waiting is told so."""
        self.stopped = True
        if self.waking is not None:
            self.waking.cancel()
        while self.line:
            turn, _wanted = self.line.popleft()
            if not turn.done():
                turn.set_result(False)
