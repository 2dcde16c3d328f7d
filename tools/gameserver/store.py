"""The accounts and characters, kept in one JSON file of the data folder
("accounts.json"), written whole to a temporary file and renamed over the
old one, so a crash never leaves half a file (a temporary file that a
killed write left is removed at the next start). The writes run on a writer
thread of their own, one after another. One server at a time holds the
folder, by an advisory lock on "server.lock": a second one would remove the
temporary file of the first one's write and write over its accounts.

Passwords are kept only as salted scrypt hashes, made and checked by
`new_credentials` and `password_matches`, which touch no shared state (so
they may run on a thread of their own). Staff accounts are the names listed
one a line in "staff.txt" beside it (compared without regard to case).

    {"accounts": {"<lower-case name>": {"name", "salt", "hash", "character"}},
     "circles": {"<name>": {"leader", "members": {"<name>": rank}, "funds"}},
     "next_unique": n}
"""
import asyncio
import concurrent.futures
import fcntl
import hashlib
import hmac
import json
import logging
import os
import re
import secrets
import tempfile

from . import character

log = logging.getLogger("gameserver")

FILE = "accounts.json"
STAFF_FILE = "staff.txt"
LOCK_FILE = "server.lock"
# The temporary files of `write` (tempfile's names: the prefix and eight
# letters, digits or underscores).
TEMPORARY_PREFIX = ".accounts-"
TEMPORARY = re.compile(re.escape(TEMPORARY_PREFIX) + r"[a-z0-9_]{8}")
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
    f.truncate(0)
    f.write("%d\n" % os.getpid())
    f.flush()
    return f


class Store:
    def __init__(self, folder, rules):
        self.folder = folder
        self.rules = rules
        os.makedirs(folder, exist_ok=True)
        self.lock = hold_folder(folder)  # before anything in the folder is touched
        self.path = os.path.join(folder, FILE)
        self.remove_leftovers()
        self.data = {"accounts": {}, "circles": {}, "next_unique": 1}
        if os.path.exists(self.path):
            with open(self.path, encoding="utf-8") as f:
                self.data.update(json.load(f))
        self.dirty = False
        self.writer = concurrent.futures.ThreadPoolExecutor(1, thread_name_prefix="store-writer")
        self.last_write = None  # the future of the write handed to the writer last
        self.next_write = None  # the task of the write that will take what changes now
        self.pending_writes = set()  # the write tasks under way, held until they end

    def remove_leftovers(self):
        """The temporary files of writes that were cut short (the process
        killed between the write and the rename): never the live file."""
        for name in sorted(os.listdir(self.folder)):
            if TEMPORARY.fullmatch(name):
                os.unlink(os.path.join(self.folder, name))
                log.info("removed %s, left by a save that was cut short", name)

    # --- accounts ------------------------------------------------------------
    def account(self, name):
        return self.data["accounts"].get(name.lower())

    def register(self, name, credentials):
        """An account of `new_credentials`, kept in memory (the caller saves
        it); False when the name is taken."""
        if self.account(name) is not None:
            return False
        self.data["accounts"][name.lower()] = dict(
            credentials, name=name, character=character.new_character(name, self.rules, self.next_unique)
        )
        self.dirty = True
        return True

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
        n = self.data["next_unique"]
        self.data["next_unique"] = n + 1
        self.dirty = True
        return "u%d" % n

    @property
    def circles(self):
        return self.data["circles"]

    # --- writing ----------------------------------------------------------------
    def touch(self):
        self.dirty = True

    def save(self):
        """Writes the data now (and waits for a write under way first)."""
        self.wait_for_writes()
        self.write(self.serialized())
        self.dirty = False

    def save_in_background(self):
        """What changed is written by the writer thread, so the tick that asks
        does not wait for the disk; the data are copied as text first. A
        write still under way leaves the change for the next call."""
        if not self.dirty or self.writing():
            return
        self.hand_to_writer(self.serialized())

    async def saved(self):
        """Returns once what changed so far is on the disk, written by the
        writer thread while the loop goes on. What changes while a write is
        under way is written by the next one, together: a stream of changes
        costs one copy of the data per write, not one each."""
        self.dirty = True
        await asyncio.shield(self.next_write_task())

    def save_soon(self):
        """What changed is written by the writer thread while the loop goes
        on, as `saved` writes it, with no one waiting for it (a session's
        end); outside a running loop, at once."""
        if not self.dirty:
            return
        try:
            asyncio.get_running_loop()
        except RuntimeError:
            self.save()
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
        if not task.cancelled() and task.exception() is not None:
            log.error("The accounts were not saved: %s", task.exception())

    async def write_next(self):
        try:
            while self.writing():
                await asyncio.wait([asyncio.wrap_future(self.last_write)])
        finally:
            self.next_write = None  # what changes from here on waits for a later write
        try:
            await asyncio.wrap_future(self.hand_to_writer(self.serialized()))
        except Exception:
            self.dirty = True
            raise

    def hand_to_writer(self, text):
        self.dirty = False
        self.last_write = self.writer.submit(self.write, text)
        return self.last_write

    def writing(self):
        return self.last_write is not None and not self.last_write.done()

    def wait_for_writes(self):
        if self.last_write is not None:
            concurrent.futures.wait([self.last_write])

    def close(self):
        """Writes everything, then lets the folder go (after this the store
        writes nothing)."""
        for task in list(self.pending_writes):
            task.cancel()  # this write takes what they would have written
        self.save()
        self.writer.shutdown()
        self.lock.close()

    def serialized(self):
        return json.dumps(self.data, indent=1, sort_keys=True)

    def write(self, text):
        """The text to a temporary file, flushed to the disk, then renamed
        over the old file: a crash leaves one or the other whole."""
        handle, temporary = tempfile.mkstemp(prefix=TEMPORARY_PREFIX, dir=self.folder)
        try:
            with os.fdopen(handle, "w", encoding="utf-8") as f:
                f.write(text)
                f.flush()
                os.fsync(f.fileno())
            os.replace(temporary, self.path)
        except BaseException:
            if os.path.exists(temporary):
                os.unlink(temporary)
            raise
