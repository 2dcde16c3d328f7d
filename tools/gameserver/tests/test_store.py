"""The accounts' store: a write holds what changed and no more; the first
start on an older server's "accounts.json" takes it in and leaves it as it
was; a write that fails refuses the registration it held, leaves nothing of
that account, and keeps the rest for the next write."""
import asyncio
import itertools
import json
import os
import sqlite3
import unittest
from unittest import mock

from harness import Harness, stored_accounts, text

from gameserver import character, database, store
from gameserver.server import load_rules


def register(name):
    return b"\x00" + text(name) + text("secret1") + text("") + text("")


def circle(action, name):
    return b"\xeb" + text(action) + text(name) + text("")


class WhatAWriteHolds(unittest.TestCase):
    def test_a_write_holds_the_records_that_changed_and_no_more(self):
        h = Harness()
        self.addCleanup(h.close)
        _ann, bob, cid = h.players("Ann", "Bob", "Cid")
        h.server.store.save_soon()
        written, real_write = [], database.write

        def noting_write(connection, changes):
            # The accounts, and each circle: whether it stands.
            written.append((sorted(changes.accounts), {name: t is not None for name, t in changes.circles.items()}))
            real_write(connection, changes)

        # (what happens, what the tick's save then writes)
        cases = [
            ("nothing", lambda: None, []),
            ("Cid founds a circle", lambda: cid.request(circle("create", "Blades")), [(["cid"], {"Blades": True})]),
            ("Bob's session ends", lambda: h.server.leave(bob.session), [(["bob"], {})]),
            ("Cid leaves it, and it ends", lambda: cid.request(circle("leave", "")), [(["cid"], {"Blades": False})]),
        ]
        with mock.patch.object(database, "write", noting_write):
            for what, action, writes in cases:
                with self.subTest(what):
                    action()
                    h.server.store.save_soon()
                    self.assertEqual(written, writes)
                    written.clear()
        server = h.reopen()
        self.assertEqual((server.store.circles, server.store.character("Cid")["circle"]), ({}, ""))


class AnOlderServersFile(unittest.TestCase):
    def test_the_first_start_takes_accounts_json_in_and_leaves_it_as_it_was(self):
        uniques = itertools.count(1)
        c = character.new_character("Ann", load_rules(), lambda: "u%d" % next(uniques))
        c.update(credits=321, circle="Blades")
        # As an older server wrote it.
        # fmt: off
        old = json.dumps({"accounts": {"ann": dict(store.new_credentials("secret1"), name="Ann", character=c)},
                          "circles": {"Blades": {"leader": "Ann", "members": {"Ann": 3}, "funds": 7}},
                          "next_unique": 40}, indent=1, sort_keys=True)
        # fmt: on
        h = Harness(files={"accounts.json": old, "staff.txt": "ann\n"})
        self.addCleanup(h.close)
        ann = h.client("ann")
        ann.log_in("Ann", register=False)
        s = h.server
        # fmt: off
        self.assertEqual((s.player("Ann").staff, s.store.character("Ann")["credits"], s.store.circles["Blades"]["funds"],
                          s.store.next_unique()), (True, 321, 7, "u40"))
        # fmt: on
        s.store.character("Ann")["credits"] = 322
        s.leave(ann.session)
        h.reopen()
        with open(os.path.join(h.folder.name, "accounts.json")) as f:
            self.assertEqual(f.read(), old)
        # A later start reads the database alone.
        with open(os.path.join(h.folder.name, "accounts.json"), "w") as f:
            f.write(old.replace('"credits": 321', '"credits": 5'))
        self.assertEqual(h.reopen().store.character("Ann")["credits"], 322)


class AFailedWrite(unittest.TestCase):
    def test_a_registration_whose_save_fails_is_refused_and_the_rest_waits_for_the_next_write(self):
        h = Harness()
        self.addCleanup(h.close)
        h.players("Ann")
        bob = h.client("bob")
        real_write, failures = database.write, [sqlite3.OperationalError("database or disk is full")]

        def full_disk(connection, changes):
            if failures:
                raise failures.pop()
            real_write(connection, changes)

        async def play():
            h.server.store.character("Ann")["credits"] = 321
            h.server.store.touch("Ann")
            await h.server.handle(bob.session, register("Bob"))
            answered = bob.new()
            version = h.server.client_version
            await h.server.handle(bob.session, b"\x01" + text("Bob") + text("secret1") + text(version) + b"\0\0")
            refused = bob.new()
            await h.server.handle(bob.session, register("Bob"))  # the name is free again; Ann's credits go along
            return answered, refused, bob.new()

        with mock.patch.object(database, "write", full_disk), self.assertLogs("gameserver", "ERROR") as logged:
            answered, refused, again = asyncio.run(play())
        # Refused; no such account; made.
        self.assertEqual((answered, refused, again), ([b"\x00\x00"], [b"\x01\x00" + text("0")], [b"\x00\x01"]))
        # fmt: off
        self.assertEqual(logged.output, ["ERROR:gameserver:Not saved (database or disk is full): the accounts Ann and the "
                                         "counter of item ids kept, to be written again at the next save; the new "
                                         "accounts Bob dropped"])
        # fmt: on
        accounts = stored_accounts(h.folder.name)
        self.assertEqual((sorted(accounts), accounts["ann"]["character"]["credits"]), (["ann", "bob"], 321))


if __name__ == "__main__":
    unittest.main()
