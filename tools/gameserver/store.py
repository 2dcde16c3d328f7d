"""The accounts and characters, the circles and the counter of unique item
ids: all in memory, each change written for what it touched only, to the
data folder's database (`database`), by a writer thread of the store's own,
one write after another. An account is kept in memory only once it has been
written: one whose first write fails is dropped (its registration refused);
any other change that could not be written is kept, to be written again by
the next write, and a stop that cannot write it says what it lost
(`NotSaved`). One server at a time holds the folder, by an advisory lock on
"server.lock": a second one would write over the first one's accounts.

Passwords are kept only as salted scrypt hashes, made and checked by
`new_credentials` and `password_matches`, which touch no shared state (so
they may run on a thread of their own). Staff accounts are the names listed
one a line in "staff.txt" beside it (compared without regard to case).
"""
import asyncio
import concurrent.futures
import fcntl
import hashlib
import hmac
import logging
import os
import re
import secrets
import sqlite3

from . import character, database

log = logging.getLogger("gameserver")

STAFF_FILE = "staff.txt"
LOCK_FILE = "server.lock"
# The temporary files that older servers' saves of "accounts.json" left when
# killed (tempfile's names: the prefix and eight letters, digits or
# underscores).
TEMPORARY_PREFIX = ".accounts-"
TEMPORARY = re.compile(re.escape(TEMPORARY_PREFIX) + r"[a-z0-9_]{8}")
# A stop's line names at most these many accounts that it could not save.
MOST_NAMED = 10
# scrypt's parameters: about 16 MiB and some tens of milliseconds a login.
_SCRYPT = {"n": 1 << 14, "r": 8, "p": 1, "dklen": 32}


def default_folder():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "vesk-server")


def hash_password(password, salt):
    return hashlib.scrypt(password.encode("utf-8"), salt=salt, **_SCRYPT).hex()


def new_credentials(password):
    """An account's salt and hash for a new password."""
    salt = secrets.token_bytes(16)
    return {"salt": salt.hex(), "hash": hash_password(password, salt)}


def password_matches(salt, hashed, password):
    """Whether the password is the one of an account's salt and hash."""
    return hmac.compare_digest(hash_password(password, bytes.fromhex(salt)), hashed)


class FolderInUse(Exception):
    """Another server holds the data folder."""

    def __init__(self, folder, holder):
        super().__init__(
            "the data folder %s is in use by another server%s"
            % (folder, " (process %s)" % holder if holder.isdigit() else "")
        )


def hold_folder(folder):
    """The folder's lock file, locked for as long as the file returned stays
    open (the lock goes with the process, however it ends), with the
    holder's process id in it; FolderInUse when another process holds it."""
    f = open(os.path.join(folder, LOCK_FILE), "a+", encoding="utf-8")
    try:
        fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        f.seek(0)
        holder = f.read().strip()
        f.close()
        raise FolderInUse(folder, holder) from None
    try:
        f.truncate(0)
        f.write("%d\n" % os.getpid())
        f.flush()
    except OSError:
        f.close()
        raise
    return f


class CannotOpen(Exception):
    """The data folder cannot be held or its database opened (a full disk,
    a file that is no database, an "accounts.json" that does not read)."""

    def __init__(self, folder, error):
        super().__init__("the data folder %s cannot be opened: %s" % (folder, error))


class NotSaved(Exception):
    """A write failed: the accounts it `kept` in memory (and its circles and
    counter) are written again by the next write; those it `dropped` had
    never been written."""

    def __init__(self, kept, dropped, circles, counter, reason):
        self.kept, self.dropped, self.circles, self.counter, self.reason = kept, dropped, circles, counter, reason
        super().__init__("%s (%s)" % (in_words(listing(kept + dropped, circles, counter)), reason))


def listing(names, circles, counter):
    """What a write held, a part each: the accounts by name (the first few),
    how many circles, the counter."""
    parts = []
    if names:
        more = len(names) - MOST_NAMED
        parts.append("the accounts " + ", ".join(names[:MOST_NAMED]) + (" and %d more" % more if more > 0 else ""))
    if circles:
        parts.append("%d circle%s" % (circles, "" if circles == 1 else "s"))
    if counter:
        parts.append("the counter of item ids")
    return parts


def in_words(parts):
    return ", ".join(parts[:-1]) + " and " + parts[-1] if len(parts) > 1 else "".join(parts)


class Write:
    """A write handed to the writer thread: the changes it takes, its
    future, and once it has ended and its outcome is taken, the NotSaved of
    its failure (None when it was written)."""

    def __init__(self, changes, future):
        self.changes, self.future = changes, future
        self.settled = False
        self.error = None


class Store:
    def __init__(self, folder, rules):
        self.folder = folder
        self.rules = rules
        os.makedirs(folder, exist_ok=True)
        self.lock = None
        self.connection = None
        try:
            self.lock = hold_folder(folder)  # before anything in the folder is touched
            self.remove_leftovers()
            self.connection = database.connect(folder)
            self.accounts, self.circles, self.unique = database.load(self.connection)
        except (OSError, ValueError, sqlite3.Error) as error:
            self.let_go()
            raise CannotOpen(folder, error) from None
        self.changed = set()  # the keys of the accounts changed since they were handed to a write
        self.changed_circles = set()
        self.unique_changed = False
        self.unsaved = set()  # the keys of the accounts made and not yet written: no one sees them yet
        self.writer = concurrent.futures.ThreadPoolExecutor(1, thread_name_prefix="store-writer")
        self.last_write = None  # the Write handed to the writer last
        self.next_write = None  # the task of the write that will take what changes now
        self.pending_writes = set()  # the write tasks under way, held until they end

    def remove_leftovers(self):
        """The temporary files of an older server's saves that were cut
        short: never its "accounts.json"."""
        for name in sorted(os.listdir(self.folder)):
            if TEMPORARY.fullmatch(name):
                os.unlink(os.path.join(self.folder, name))
                log.info("removed %s, left by a save that was cut short", name)

    # --- accounts ------------------------------------------------------------
    def account(self, name):
        """The account of that name, once it is on the disk."""
        key = name.lower()
        return None if key in self.unsaved else self.accounts.get(key)

    def register(self, name, credentials):
        """A new account of `new_credentials`: its character, to be saved by
        the caller (no one sees the account until then); None when the name
        is taken, or being taken."""
        key = name.lower()
        if key in self.accounts:
            return None
        c = character.new_character(name, self.rules, self.next_unique)
        self.accounts[key] = dict(credentials, name=name, character=c)
        self.unsaved.add(key)
        self.changed.add(key)
        return c

    def character(self, name):
        account = self.account(name)
        if account is None:
            return None
        account["character"] = character.upgrade(account["character"])
        return account["character"]

    def is_staff(self, name):
        path = os.path.join(self.folder, STAFF_FILE)
        if not os.path.exists(path):
            return False
        with open(path, encoding="utf-8") as f:
            return name.lower() in {line.strip().lower() for line in f if line.strip()}

    def next_unique(self):
        n = self.unique
        self.unique = n + 1
        self.unique_changed = True
        return "u%d" % n

    # --- what changed ---------------------------------------------------------
    def touch(self, name):
        """The account of that name (or its character) changed; a name of no
        account (a bot's) is let be."""
        key = name.lower()
        if key in self.accounts:
            self.changed.add(key)

    def touch_circle(self, name):
        """The circle of that name changed, was founded or is no more."""
        self.changed_circles.add(name)

    def has_changes(self):
        return bool(self.changed or self.changed_circles or self.unique_changed)

    def take_changes(self):
        """What changed, as the text of each record (on the loop: it costs
        what changed), marked unchanged."""
        changes = database.Changes()
        changes.accounts = {key: database.record_text(self.accounts[key]) for key in self.changed}
        # fmt: off
        changes.circles = {name: database.record_text(self.circles[name]) if name in self.circles else None
                           for name in self.changed_circles}
        # fmt: on
        if self.unique_changed:
            changes.next_unique = self.unique
        self.changed, self.changed_circles, self.unique_changed = set(), set(), False
        return changes

    def settle(self, write):
        """A write that ended, taken in (once): the accounts it made are
        seen from now on; when it failed, what it held is changed again for
        the next write, but the accounts it was to make are dropped. Its
        NotSaved, or None."""
        if write.settled:
            return write.error
        write.settled = True
        made = self.unsaved & write.changes.accounts.keys()
        self.unsaved -= made
        failure = write.future.exception()
        if failure is None:
            return None
        dropped = sorted(self.accounts.pop(key)["name"] for key in made)
        self.changed -= made
        kept = [key for key in write.changes.accounts if key not in made]
        self.changed.update(kept)
        self.changed_circles.update(write.changes.circles)
        counter = write.changes.next_unique is not None
        self.unique_changed |= counter
        kept_names = sorted(self.accounts[key]["name"] for key in kept)
        write.error = NotSaved(kept_names, dropped, len(write.changes.circles), counter, failure)
        return write.error

    # --- writing ----------------------------------------------------------------
    def save(self):
        """Writes what changed now (after the write under way); NotSaved
        when it cannot."""
        self.wait_for_writes()
        if not self.has_changes():
            return
        write = self.hand_to_writer()
        concurrent.futures.wait([write.future])
        error = self.settle(write)
        if error is not None:
            raise error

    async def saved(self):
        """Returns once what changed so far is on the disk, written by the
        writer thread while the loop goes on; NotSaved when it could not be.
        What changes while a write is under way is written by the next one,
        together."""
        await asyncio.shield(self.next_write_task())

    def save_soon(self):
        """What changed is written by the writer thread while the loop goes
        on, as `saved` writes it, with no one waiting for it (a session's
        end, the tick's save); outside a running loop, at once."""
        if not self.has_changes():
            return
        try:
            asyncio.get_running_loop()
        except RuntimeError:
            try:
                self.save()
            except NotSaved as error:
                say(error)
            return
        self.next_write_task()

    def next_write_task(self):
        """The write that will take what changes now, started if none is."""
        if self.next_write is None:
            self.next_write = asyncio.ensure_future(self.write_next())
            self.pending_writes.add(self.next_write)
            self.next_write.add_done_callback(self.write_ended)
        return self.next_write

    def write_ended(self, task):
        self.pending_writes.discard(task)
        error = None if task.cancelled() else task.exception()
        if isinstance(error, NotSaved):
            say(error)
        elif error is not None:
            log.error("A save failed: %r", error)

    async def write_next(self):
        try:
            while self.writing():
                await ended(self.last_write)
            if self.last_write is not None:
                self.settle(self.last_write)  # what it failed to write goes into this one
        finally:
            self.next_write = None  # what changes from here on waits for a later write
        write = self.hand_to_writer()
        await ended(write)
        error = self.settle(write)
        if error is not None:
            raise error

    def hand_to_writer(self):
        changes = self.take_changes()
        self.last_write = Write(changes, self.writer.submit(database.write, self.connection, changes))
        return self.last_write

    def writing(self):
        return self.last_write is not None and not self.last_write.future.done()

    def wait_for_writes(self):
        """Returns once the write under way has ended, its outcome taken."""
        if self.last_write is not None:
            concurrent.futures.wait([self.last_write.future])
            self.settle(self.last_write)

    def close(self):
        """Writes everything, then lets the folder go (after this the store
        writes nothing); NotSaved, once it has let go, for what it could not
        write."""
        if self.lock is None:
            return
        for task in list(self.pending_writes):
            task.cancel()  # this write takes what they would have written
        try:
            self.save()
        finally:
            self.writer.shutdown()
            self.let_go()

    def let_go(self):
        if self.connection is not None:
            self.connection.close()
        if self.lock is not None:
            self.lock.close()
        self.connection = self.lock = None


async def ended(write):
    """Returns once the writer has ended a write, which is never cancelled
    (its outcome is taken from its own future)."""
    waited = asyncio.wrap_future(write.future)
    waited.add_done_callback(lambda f: f.cancelled() or f.exception())
    await asyncio.wait([waited])


def say(error):
    """A failed write in the log: what waits for the next write, what is lost."""
    kept = listing(error.kept, error.circles, error.counter)
    # fmt: off
    log.error("Not saved (%s): %s%s", error.reason,
              "%s kept, to be written again at the next save" % in_words(kept) if kept else "",
              "%sthe new accounts %s dropped" % ("; " if kept else "", ", ".join(error.dropped)) if error.dropped else "")
    # fmt: on
