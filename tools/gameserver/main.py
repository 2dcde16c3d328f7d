"""Starting the server from the command line, and the operator's terminal."""
import argparse
import asyncio
import logging
import signal
import sys
import threading

from . import bots, chat, framing, store
from .logsummary import RepeatSummary
from .server import Limits, Server

log = logging.getLogger("gameserver")

# The client's default endpoint is "localhost": listen there on both
# families, so whichever address the name resolves to first answers.
HOSTS = ("127.0.0.1", "::1")


def parse(arguments):
    limits = Limits()
    p = argparse.ArgumentParser(
        prog="serve.sh",
        description="A local Vesk game server.",
        epilog="Before its login a connection may send no frame over %d bytes. Repeated log "
        "lines are summed up." % framing.MOST_LOGIN_PAYLOAD,
    )
    p.add_argument("--port", type=int, default=6510, help="TCP port (default 6510, the client's)")
    p.add_argument("--bots", type=int, default=0, help="server-driven players in the world")
    p.add_argument("--data", default=store.default_folder(), help="the data folder (accounts, staff.txt)")
    p.add_argument(
        "--log",
        default=None,
        help="write every message both ways, decoded, to this file; one that "
        "cannot be written (a full disk) is said once and written no more",
    )
    p.add_argument("--seed", type=int, default=None, help="seed of the server's dice (for tests)")
    p.add_argument("--strict", action="store_true", help="stop at a message that does not fit its layout")
    p.add_argument("--quiet", action="store_true", help="log warnings only")
    bounds = p.add_argument_group("what connections may cost")
    # fmt: off
    bounds.add_argument("--most-connections", type=int, default=limits.connections, metavar="N",
                        help="connections at once; a newcomer past them takes the place of the one that has "
                             "waited longest without logging in, or is refused when none is waiting for its login "
                             "(default %(default)s)")
    bounds.add_argument("--most-per-address", type=int, default=limits.per_address, metavar="N",
                        help="connections at once from one address, past which a newcomer is served as past "
                             "--most-connections (default %(default)s)")
    bounds.add_argument("--frame-seconds", type=float, default=limits.frame_seconds, metavar="S",
                        help="a frame begun must arrive whole within this, or its connection is closed "
                             "(default %(default)s)")
    bounds.add_argument("--login-seconds", type=float, default=limits.login_seconds, metavar="S",
                        help="a connection not logged in this long after it began is closed (what the server "
                             "takes to answer it not counted); the login screen sends nothing while the player "
                             "types, and connects again at the press that follows (default %(default)s)")
    bounds.add_argument("--silent-seconds", type=float, default=limits.silent_seconds, metavar="S",
                        help="a logged-in connection that sends nothing for this long is closed; a running client "
                             "reports its place several times a second and pings every 7 to 9 s (default "
                             "%(default)s, the time the client itself waits for the server)")
    bounds.add_argument("--wrong-passwords", type=int, default=limits.wrong_passwords, metavar="N",
                        help="wrong passwords an account may be given from one address within "
                             "--wrong-password-seconds; its logins from there are refused until the oldest is that "
                             "old, those of other accounts go on (default %(default)s)")
    bounds.add_argument("--wrong-password-seconds", type=float, default=limits.wrong_password_seconds, metavar="S",
                        help="the while over which wrong passwords count (default %(default)s)")
    bounds.add_argument("--new-accounts", type=int, default=limits.new_accounts, metavar="N",
                        help="accounts that may be made at once, from every address together; past them one is "
                             "made each --new-account-seconds, a registration waiting its turn in the order they "
                             "came, never refused, and dropped when its connection closes meanwhile (default "
                             "%(default)s)")
    bounds.add_argument("--new-account-seconds", type=float, default=limits.new_account_seconds, metavar="S",
                        help="the pace of new accounts past --new-accounts; 0 sets none (default %(default)s)")
    # fmt: on
    return p.parse_args(arguments)


def limits_of(options):
    return Limits(
        connections=options.most_connections,
        per_address=options.most_per_address,
        frame_seconds=options.frame_seconds,
        login_seconds=options.login_seconds,
        silent_seconds=options.silent_seconds,
        wrong_passwords=options.wrong_passwords,
        wrong_password_seconds=options.wrong_password_seconds,
        new_accounts=options.new_accounts,
        new_account_seconds=options.new_account_seconds,
    )


def read_terminal(server, loop):
    """Operator commands typed on the terminal, one a line (a thread of its
    own, so a waiting read never holds up the end)."""

    def run(line):
        if line == "help":
            print("commands: " + ", ".join(sorted(chat.COMMANDS)), flush=True)
            return
        answer = chat.run_command(server, line)
        print(answer if answer is not None else "no such command (help lists them)", flush=True)

    for line in sys.stdin:
        line = line.strip().lstrip("/")
        if line:
            loop.call_soon_threadsafe(run, line)


async def serve(options, summary):
    try:
        server = Server(
            options.data, log_path=options.log, seed=options.seed, strict=options.strict, limits=limits_of(options)
        )
    except (store.FolderInUse, store.CannotOpen) as error:
        print("Cannot start: %s." % error, file=sys.stderr, flush=True)
        return 1
    bound = []
    for host in HOSTS:
        try:
            await server.start(host, options.port)
            bound.append(host)
        except OSError as error:
            log.warning("cannot listen on %s:%d: %s", host, options.port, error)
    if not bound:
        print("Cannot listen on port %d." % options.port, file=sys.stderr, flush=True)
        return 1
    bots.install(server, options.bots)
    print(
        "Serving the game on localhost:%d (%s), data in %s. Type help for commands; Ctrl+C stops."
        % (options.port, ", ".join(bound), options.data),
        flush=True,
    )
    stop = asyncio.Event()
    loop = asyncio.get_running_loop()
    for sig in (signal.SIGINT, signal.SIGTERM):
        loop.add_signal_handler(sig, stop.set)
    ticks = asyncio.ensure_future(server.run_ticks())
    summaries = asyncio.ensure_future(say_summaries(summary))
    threading.Thread(target=read_terminal, args=(server, loop), daemon=True).start()
    await stop.wait()
    for task in (ticks, summaries):
        task.cancel()
    await asyncio.gather(ticks, summaries, return_exceptions=True)
    try:
        await server.stop()
    except store.NotSaved as error:
        summary.flush(everything=True)
        print("Stopped, but could not save %s." % error, file=sys.stderr, flush=True)
        return 1
    summary.flush(everything=True)
    print("Stopped; everything is saved.", flush=True)
    return 0


async def say_summaries(summary):
    while True:
        await asyncio.sleep(1)
        summary.flush()


def main(arguments=None):
    options = parse(sys.argv[1:] if arguments is None else arguments)
    logging.basicConfig(
        level=logging.WARNING if options.quiet else logging.INFO,
        format="%(asctime)s %(levelname)s %(message)s",
        datefmt="%H:%M:%S",
    )
    summary = RepeatSummary(logging.getLogger().handlers[0])
    try:
        return asyncio.run(serve(options, summary))
    except KeyboardInterrupt:
        return 0
