"""The accounts' database: one SQLite file of the data folder ("accounts.db",
in WAL mode), a row an account, a row a circle and a row for the counter of
unique item ids, each record kept as its JSON text. A write is one
transaction of the rows that changed, flushed to the disk before it ends, so
it costs what changed and a crash leaves the file as it was before it or
after it, never between.

The first start on a folder that holds "accounts.json" (where older servers
kept everything) and no database takes every account, circle and the
counter of it in, in the transaction that makes the database; the file is
left as it was, and later starts read the database alone.

    accounts (key: the lower-case name, record: {"name", "salt", "hash", "character", ["banned"]})
    circles  (name, record: {"leader", "members": {"<name>": rank}, "funds"})
    counters (name: "next_unique", value)
"""
import contextlib
import json
import os
import sqlite3

FILE = "accounts.db"
OLD_FILE = "accounts.json"
# The database's `user_version` once this server has made it.
MADE = 1
FIRST_UNIQUE = 1


class Changes:
    """What one write takes: the records that changed, as JSON text made
    beforehand (the writer thread touches no live record)."""

    def __init__(self):
        self.accounts = {}  # key -> text
        self.circles = {}  # name -> text, None for a circle that is no more
        self.next_unique = None  # the counter, when it moved

    def empty(self):
        return not self.accounts and not self.circles and self.next_unique is None


def record_text(record):
    return json.dumps(record, sort_keys=True, separators=(",", ":"))


def connect(folder):
    """The folder's database, made on the first start. The connection is
    used by one thread at a time: the one that opened it, then the store's
    writer."""
    connection = sqlite3.connect(os.path.join(folder, FILE), isolation_level=None, check_same_thread=False)
    try:
        connection.execute("PRAGMA journal_mode = WAL")
        connection.execute("PRAGMA synchronous = FULL")  # a commit is on the disk once it returns
        if connection.execute("PRAGMA user_version").fetchone()[0] != MADE:
            make(connection, os.path.join(folder, OLD_FILE))
    except BaseException:
        connection.close()
        raise
    return connection


@contextlib.contextmanager
def transaction(connection):
    connection.execute("BEGIN IMMEDIATE")
    try:
        yield
        connection.execute("COMMIT")
    except BaseException:
        if connection.in_transaction:
            with contextlib.suppress(sqlite3.Error):  # the first failure is the one to tell
                connection.execute("ROLLBACK")
        raise


def make(connection, old_file):
    """The tables, and what an older server's file holds, in one
    transaction: a start cut short leaves no database to take for made."""
    changes = Changes()
    if os.path.exists(old_file):
        with open(old_file, encoding="utf-8") as f:
            old = json.load(f)
        changes.accounts = {key: record_text(record) for key, record in old.get("accounts", {}).items()}
        changes.circles = {name: record_text(circle) for name, circle in old.get("circles", {}).items()}
        changes.next_unique = old.get("next_unique", FIRST_UNIQUE)
    with transaction(connection):
        for table, key in (("accounts", "key"), ("circles", "name")):
            connection.execute(
                "CREATE TABLE %s (%s TEXT PRIMARY KEY, record TEXT NOT NULL) WITHOUT ROWID" % (table, key)
            )
        connection.execute("CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID")
        put(connection, changes)
        connection.execute("PRAGMA user_version = %d" % MADE)


def load(connection):
    """(accounts by key, circles by name, the next unique id)."""
    accounts = {key: json.loads(text) for key, text in connection.execute("SELECT key, record FROM accounts")}
    circles = {name: json.loads(text) for name, text in connection.execute("SELECT name, record FROM circles")}
    row = connection.execute("SELECT value FROM counters WHERE name = 'next_unique'").fetchone()
    return accounts, circles, row[0] if row else FIRST_UNIQUE


def write(connection, changes):
    """The changes in one transaction, on the disk when this returns;
    sqlite3.Error (the file left as it was) when they cannot be."""
    if not changes.empty():
        with transaction(connection):
            put(connection, changes)


def put(connection, changes):
    connection.executemany("INSERT OR REPLACE INTO accounts VALUES (?, ?)", changes.accounts.items())
    ended = [(name,) for name, text in changes.circles.items() if text is None]
    connection.executemany("DELETE FROM circles WHERE name = ?", ended)
    kept = [(name, text) for name, text in changes.circles.items() if text is not None]
    connection.executemany("INSERT OR REPLACE INTO circles VALUES (?, ?)", kept)
    if changes.next_unique is not None:
        connection.execute("INSERT OR REPLACE INTO counters VALUES ('next_unique', ?)", (changes.next_unique,))
