"""The server as an operator runs it, a program of its own (serve.sh): its
start over what a killed save left, a second one on the same data folder,
its stop by Ctrl+C or SIGTERM with a player in the world, a full disk,
kills during saves, its terminal under a stream of bad frames, and what
floods of half-sent frames, wrong passwords and registrations cost it and
the others."""
import itertools
import os
import re
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness import stored_accounts, text
from program import (
    PING,
    PONG,
    PROGRAM,
    Peer,
    Running,
    fill_the_disk,
    free_port,
    in_the_world,
    login,
    make_room,
    register,
    registered_until_killed,
    until,
)

from gameserver import framing
from gameserver.server import Limits


class StartAndStop(Running):
    def test_a_start_removes_what_a_killed_save_left_and_keeps_the_accounts(self):
        server = self.start()
        peer = self.peer(server)
        in_the_world(peer, "Ann")
        peer.close()
        self.assertEqual(server.stop(), 0)
        leftovers = [".accounts-k1ll3d_a", ".accounts-q2w3e4r5"]
        kept = [".accounts-notes.txt", "accounts.json.old", "staff.txt"]
        for name in leftovers + kept:
            with open(os.path.join(server.folder, name), "w") as f:
                f.write('{"accounts": {"half a save')
        self.start(folder=server.folder)
        for name in leftovers:
            self.assertFalse(os.path.exists(os.path.join(server.folder, name)), name)
        for name in kept:
            self.assertTrue(os.path.exists(os.path.join(server.folder, name)), name)
        self.assertIn("ann", stored_accounts(server.folder))

    def test_a_second_server_on_a_folder_in_use_says_so_and_touches_nothing_there(self):
        server = self.start()
        # As the temporary file of a write under way.
        writing = os.path.join(server.folder, ".accounts-wr1t1ng_")
        with open(writing, "w") as f:
            f.write('{"accounts": {"half a save')
        # fmt: off
        second = subprocess.run([sys.executable, PROGRAM, "--port", str(free_port()), "--data", server.folder],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        # fmt: on
        self.assertNotEqual(second.returncode, 0)
        said = "Cannot start: the data folder %s is in use by another server (process %d).\n"
        self.assertEqual((second.stdout, second.stderr), ("", said % (server.folder, server.process.pid)))
        self.assertTrue(os.path.exists(writing))
        in_the_world(self.peer(server), "Ann")  # the first serves on
        self.assertEqual(server.stop(), 0)
        self.start(folder=server.folder)  # the folder is free once it has stopped
        self.assertFalse(os.path.exists(writing))  # and what it left is cleaned up

    def test_ctrl_c_or_sigterm_with_a_player_in_the_world_saves_closes_and_says_one_line(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                server = self.start()
                peer = self.peer(server)
                in_the_world(peer, "Ann")
                # A step the server keeps only in memory until its next save.
                peer.send(b"\x06" + struct.pack("<HBIHB", 39, 1, 1500, 9400, 0) + text("1"))
                time.sleep(0.2)
                printed, logged = len(server.out), len(server.err)
                self.assertEqual(server.stop(sig), 0)
                self.assertEqual(server.out[printed:], ["Stopped; everything is saved.\n"])
                self.assertNotIn("Traceback", "".join(server.err))
                self.assertEqual([line for line in server.err[logged:] if " INFO " not in line], [])
                self.assertTrue(peer.ended())
                self.assertEqual(stored_accounts(server.folder)["ann"]["character"]["x"], 1500)


class AFullDisk(Running):
    # What the server writes to its terminal apart from its log.
    LOG_LINE = re.compile(r"\d\d:\d\d:\d\d [A-Z]+ ")

    def played_then_filled(self):
        """A server on whose full disk Bob's registration was refused and
        Ann's session's end, after a step to x 1500, could not be saved;
        and Bob's connection."""
        server = self.start()
        ann = self.peer(server)
        in_the_world(ann, "Ann")
        # A step the server keeps only in memory until the session's end.
        ann.send(b"\x06" + struct.pack("<HBIHB", 39, 1, 1500, 9400, 0) + text("1"))
        ann.answer_to(PING, PONG[0])
        fill_the_disk(server.process.pid)
        bob = self.peer(server)
        self.assertEqual(bob.answer_to(register("Bob", "secret1"), 0), b"\x00\x00")  # the client's one refusal
        self.assertEqual(bob.answer_to(login("Bob", "secret1"), 1), b"\x01\x00" + text("0"))  # no such account
        ann.close()
        said = "Not saved (disk I/O error): the accounts Ann and the counter of item ids kept"
        until(lambda: any(said in line for line in server.err), "the session's end said in the log")
        return server, bob

    def test_a_registration_is_refused_a_session_s_end_said_and_the_stop_says_what_it_could_not_save(self):
        server, _bob = self.played_then_filled()
        printed = len(server.out)
        self.assertNotEqual(server.stop(), 0)
        said = "Stopped, but could not save the accounts Ann and the counter of item ids (disk I/O error).\n"
        stop_lines = server.out[printed:] + [line for line in server.err if not self.LOG_LINE.match(line)]
        self.assertEqual(stop_lines, [said])
        self.assertNotIn("Traceback", "".join(server.err))
        accounts = stored_accounts(server.folder)
        self.assertEqual((sorted(accounts), accounts["ann"]["character"]["x"] == 1500), (["ann"], False))

    def test_once_there_is_room_again_the_next_save_writes_what_was_kept(self):
        server, bob = self.played_then_filled()
        make_room(server.process.pid)
        self.assertEqual(bob.answer_to(register("Bob", "secret1"), 0), b"\x00\x01")  # and Ann's end with it
        self.assertEqual(server.stop(), 0)
        accounts = stored_accounts(server.folder)
        self.assertEqual((sorted(accounts), accounts["ann"]["character"]["x"]), (["ann", "bob"], 1500))

    def test_a_message_log_on_a_full_disk_is_said_once_and_stopped_and_the_world_goes_on(self):
        path = os.path.join(tempfile.mkdtemp(prefix="gameserver_log_"), "messages.log")
        server = self.start("--log", path)
        ann = self.peer(server)
        in_the_world(ann, "Ann")
        fill_the_disk(server.process.pid)
        for _ in range(3):
            self.assertEqual(ann.answer_to(PING, PONG[0]), PONG)  # each one a message both ways
        bob = self.peer(server)
        self.assertEqual(bob.answer_to(login("Ann", "secret1"), 1), b"\x01\x00" + text("-5"))  # Ann plays on
        make_room(server.process.pid)
        written = os.path.getsize(path)
        self.assertEqual(ann.answer_to(PING, PONG[0]), PONG)
        self.assertEqual(os.path.getsize(path), written)  # stopped for good
        said = [line for line in server.err if "message log" in line]
        self.assertEqual(len(said), 1, said)
        self.assertIn("the message log %s could not be written" % path, said[0])
        self.assertNotIn("Traceback", "".join(server.err))
        ann.close()
        self.assertEqual(server.stop(), 0)

    def test_a_start_on_a_full_disk_says_it_cannot_start(self):
        folder = tempfile.mkdtemp(prefix="gameserver_process_")
        # fmt: off
        started = subprocess.run([sys.executable, PROGRAM, "--port", str(free_port()), "--data", folder],
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30,
                                 preexec_fn=fill_the_disk)
        # fmt: on
        self.assertNotEqual(started.returncode, 0)
        said = "Cannot start: the data folder %s cannot be opened: [Errno 27] File too large.\n" % folder
        self.assertEqual((started.stdout, started.stderr), ("", said))


class Kills(Running):
    def test_no_account_acknowledged_before_a_kill_during_saves_is_lost_and_the_store_opens_whole(self):
        """Four connections register accounts without a pause; the server
        is killed as soon as one is answered, the others' saves under way.
        Each account answered as made before the kill is there after it, in
        a database that reads whole."""
        folder, acknowledged = None, set()
        for round in range(4):
            server = self.start("--quiet", "--new-accounts", "1000000000", folder=folder)
            folder = server.folder
            acknowledged |= registered_until_killed(server, 3 + 2 * round, "Round%dn" % round)
            self.assertEqual(acknowledged - set(stored_accounts(folder)), set())  # and it reads whole
        self.start(folder=folder)  # and it serves on


class Deadlines(Running):
    def test_idle_connections_filling_an_address_are_closed_and_a_player_gets_in(self):
        """The issue of old: connections that send nothing hold every place
        of the address. A player who comes then takes the place of the one
        that has waited longest and logs in; the others are closed at the
        deadline, set short here; once in, a silent player is closed too."""
        server = self.start("--quiet", "--most-per-address", "3", "--login-seconds", "2", "--silent-seconds", "1")
        idle = [self.peer(server) for _ in range(3)]
        player = self.peer(server)
        self.assertFalse(player.refused)
        self.assertTrue(idle[0].ended())
        in_the_world(player, "Ann")
        for peer in idle[1:]:
            self.assertTrue(peer.ended())
        self.assertTrue(player.ended())
        self.assertEqual(server.stop(), 0)


class Terminal(Running):
    def test_a_stream_of_bad_frames_is_summed_up_not_written_line_by_line(self):
        server = self.start()
        peer = self.peer(server)
        for n in range(2000):
            peer.send(b"\xfe" + bytes([n % 256]))  # no request has that id
        peer.answer_to(PING, PONG[0])  # all of them read
        peer.close()
        self.assertEqual(server.stop(), 0)
        dropped = [line for line in server.err if "dropped from" in line]
        self.assertLess(len(dropped), 20)
        self.assertTrue(any('more lines like "dropped from' in line for line in server.err), "".join(server.err[-5:]))


class Floods(Running):
    def test_memory_stays_bounded_under_300_half_sent_frames_of_the_largest_size(self):
        server = self.start("--quiet")
        before = server.rss()
        peers = []
        header = struct.pack("<III", framing.FRAME_MAGIC, 12, framing.MOST_PAYLOAD)
        part = b"\x0d" * (framing.MOST_PAYLOAD - 1)
        for n in range(300):
            peer = self.peer(server, source="127.0.0.%d" % (1 + n % 15))  # as from 15 machines
            peer.socket.settimeout(5)
            peers.append(peer)
            if peer.refused:
                continue
            try:
                peer.socket.sendall(header + part)
            except OSError:
                pass  # the server hung up on it
        time.sleep(1)
        grown = server.rss() - before
        for peer in peers:
            peer.socket.settimeout(0.2)
        open_ones = sum(1 for peer in peers if not peer.refused and not peer.ended())
        for peer in peers:
            peer.close()
        print(
            "\nhalf-sent frames: the server grew by %.1f MB, %d of 300 connections still open"
            % (grown / 1e6, open_ones),
            file=sys.stderr,
        )
        self.assertLess(grown, 64 << 20)
        self.assertEqual(open_ones, 0)

    def test_another_client_is_answered_at_once_while_one_floods_wrong_passwords(self):
        """Eight connections try wrong passwords without a pause, each
        reconnecting when it is cut off; another client's pings are
        answered within 100 ms (the median of 25): the flood's address is
        held back, and where it is not (the limit set out of reach) the
        hashing runs beside the loop."""
        for held_back, arguments in ((True, []), (False, ["--wrong-passwords", "1000000000"])):
            with self.subTest(held_back=held_back):
                server = self.start("--quiet", *arguments)
                waits, answers, _ = self.ping_under_a_flood(server, lambda n: login("Ann", "not her password"), 1)
                tried = sum(1 for a in answers if a == b"\x01\x00" + text("-3"))
                # fmt: off
                print("\nunder a wrong-password flood (%s): a ping's answer took %.1f ms (median), %.1f ms at "
                      "worst; %d passwords tried, %d refused untried" % ("held back" if held_back else "every one tried",
                                                                        1000 * statistics.median(waits),
                                                                        1000 * max(waits), tried, len(answers) - tried),
                      file=sys.stderr)
                # fmt: on
                self.assertEqual(len(answers) - tried > 0, held_back)
                self.assertLess(statistics.median(waits), 0.1)

    def test_another_client_is_answered_at_once_while_one_address_floods_registrations(self):
        """As above, eight connections from one address register new names
        without a pause: none is refused, and a newcomer from the same
        address is made in its turn meanwhile. The accounts are made at the
        pace (10 at once, then one each quarter of a second here); where no
        pace is set, each is hashed and saved beside the loop."""
        burst, pace = Limits().new_accounts, 0.25
        for paced, arguments in ((True, ["--new-account-seconds", str(pace)]), (False, ["--new-account-seconds", "0"])):
            with self.subTest(paced=paced):
                server = self.start("--quiet", *arguments)

                def newcomer():
                    peer = self.peer(server, source="127.0.0.2")
                    started = time.monotonic()
                    return peer.answer_to(register("Newcomer", "secret1"), 0), time.monotonic() - started

                waits, answers, (seconds, (answer, waited)) = self.ping_under_a_flood(
                    server, lambda n: register("Flood%d" % n, "secret1"), 0, source="127.0.0.2", meanwhile=newcomer
                )
                made = answers.count(b"\x00\x01")
                # fmt: off
                print("\nunder a registration flood (%s): a ping's answer took %.1f ms (median), %.1f ms at worst; "
                      "%d accounts made in %.1f s, the newcomer's after %.1f s" % (
                          "paced" if paced else "no pace", 1000 * statistics.median(waits), 1000 * max(waits), made,
                          seconds, waited), file=sys.stderr)
                # fmt: on
                self.assertEqual(answer, b"\x00\x01")
                self.assertEqual(server.stop(), 0)
                accounts = stored_accounts(server.folder)
                self.assertEqual(len(accounts), 2 + made)  # Ann's, the newcomer's and the flood's, each once saved
                self.assertEqual(made, len(answers))
                if paced:  # the accounts of the whole run, Ann's and the newcomer's too
                    self.assertLessEqual(made + 2, burst + seconds / pace + 1)
                self.assertLess(statistics.median(waits), 0.1)

    def ping_under_a_flood(self, server, flood_request, answer_id, source="127.0.0.1", meanwhile=None):
        """The times 25 pings' answers take while eight connections from
        `source` send flood_request(n) (n counting) without a pause, each
        reconnecting when it is cut off; the flood's answers; and the
        seconds it ran with what meanwhile() gave, called after the pings
        while the flood goes on."""
        began = time.monotonic()
        owner = self.peer(server)
        in_the_world(owner, "Ann")
        stop = threading.Event()
        answers = []
        counting = itertools.count()

        def flood():
            while not stop.is_set():
                try:
                    peer = Peer(server.port, source=source)
                    while not stop.is_set():
                        answer = peer.answer_to(flood_request(next(counting)), answer_id)
                        if answer is None:
                            break
                        answers.append(answer)
                    peer.close()
                except OSError:
                    pass

        flooders = [threading.Thread(target=flood, daemon=True) for _ in range(8)]
        for flooder in flooders:
            flooder.start()
        try:
            until(lambda: len(answers) >= 8, "answers to the flood")
            other = self.peer(server)
            waits = []
            for _ in range(25):
                started = time.perf_counter()
                self.assertEqual(other.answer_to(PING, PONG[0]), PONG)
                waits.append(time.perf_counter() - started)
                time.sleep(0.04)
            also = meanwhile() if meanwhile is not None else None
        finally:
            stop.set()
            for flooder in flooders:
                flooder.join(60)
        return waits, list(answers), (time.monotonic() - began, also)


if __name__ == "__main__":
    unittest.main()
