"""The accounts and characters, kept in one JSON file of the data folder
("accounts.json"), written whole to a temporary file and renamed over the
old one, so a crash never leaves half a file (a temporary file that a
killed write left is removed at the next start). Passwords are kept only as
salted scrypt hashes, made and checked by `new_credentials` and
`password_matches`, which touch no shared state (so they may run on a
thread of their own). Staff accounts are the names listed one a line in
"staff.txt" beside it (compared without regard to case).

    {"accounts": {"<lower-case name>": {"name", "salt", "hash", "character"}},
     "circles": {"<name>": {"leader", "members": {"<name>": rank}, "funds"}},
     "next_unique": n}
"""
import hashlib
import hmac
import json
import logging
import os
import re
import secrets
import tempfile
import threading

from . import character

log = logging.getLogger("gameserver")

FILE = "accounts.json"
STAFF_FILE = "staff.txt"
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


class Store:
    def __init__(self, folder, rules):
        self.folder = folder
        self.rules = rules
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, FILE)
        self.remove_leftovers()
        self.data = {"accounts": {}, "circles": {}, "next_unique": 1}
        if os.path.exists(self.path):
            with open(self.path, encoding="utf-8") as f:
                self.data.update(json.load(f))
        self.dirty = False
        self.writer = None  # the thread of a background write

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
        """An account of `new_credentials`; False when the name is taken."""
        if self.account(name) is not None:
            return False
        self.data["accounts"][name.lower()] = dict(
            credentials, name=name, character=character.new_character(name, self.rules, self.next_unique)
        )
        self.save()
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

    def save_if_changed(self):
        if self.dirty:
            self.save()

    def save_in_background(self):
        """What changed is written by a worker thread, so the tick that asks
        does not wait for the disk; the data are copied as text first. A
        write still under way leaves the change for the next call."""
        if not self.dirty or (self.writer is not None and self.writer.is_alive()):
            return
        text = self.serialized()
        self.dirty = False
        self.writer = threading.Thread(target=self.write, args=(text,), name="store-writer", daemon=True)
        self.writer.start()

    def wait_for_writes(self):
        if self.writer is not None:
            self.writer.join()
            self.writer = None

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
